<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.0" name="blocks" tilewidth="32" tileheight="32" tilecount="37" columns="8">
 <image source="blocks.png" width="256" height="160"/>
</tileset>

<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="blocks" tilewidth="32" tileheight="64" tilecount="48" columns="8">
 <image source="blocks.png" width="256" height="384"/>
</tileset>

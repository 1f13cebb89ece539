<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.0" name="enemy" tilewidth="32" tileheight="32" tilecount="2" columns="2">
 <image source="enemies.png" width="64" height="32"/>
</tileset>

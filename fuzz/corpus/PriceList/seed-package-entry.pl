<?xml version="1.0" encoding="UTF-8"?>
<price-list><list><list-ID>1700000000002</list-ID><list-name>Packages</list-name><price-list-version>1.2</price-list-version><lab-id>1</lab-id></list><list-size><price>29.0</price><width>1200.0</width><height>1800.0</height><description>Family Pack</description><id>1700000000001</id><visible>true</visible></list-size></price-list>

<?xml version="1.0" encoding="UTF-8"?>
<price-list><list><list-ID>1600000000000</list-ID><list-name>Old List</list-name><price-list-version>1.1</price-list-version><lab-id>1</lab-id></list><list-size><price>3</price><width>4</width><height>6</height><id>4x6</id></list-size></price-list>

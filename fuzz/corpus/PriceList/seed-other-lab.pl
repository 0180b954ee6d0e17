<?xml version="1.0" encoding="UTF-8"?>
<price-list><list><list-ID>1700000000003</list-ID><list-name>Other</list-name><price-list-version>1.2</price-list-version><lab-id>2</lab-id></list></price-list>

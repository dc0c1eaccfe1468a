<?php
/**
 * Database access components of the Vorn library.
 */

require_once __DIR__ . '/packager.inc.php';

setPackageTitle('Vorn Database Components');
setIconPath('../icons');

registerNoVisibleComponents('Data Access', ['Database', 'AmbrDatabase', 'Table', 'Datasource'], 'db.inc.php');
registerComponents('Data Controls', ['DBGrid'], 'db.inc.php');

registerPropertyValues('Database', 'DriverName', ['pgsql', 'mysql', 'sqlite', 'firebird', 'oci', 'ibm', 'informix', 'sybase', 'mssql', 'dblib']);
registerBooleanProperty('Database', 'Connected');
registerPasswordProperty('Database', 'UserPassword');
registerBooleanProperty('Table', 'Active');
// A single class name: the inspector offers the page's components of that class.
registerPropertyValues('Table', 'Database', ['Database']);
registerPropertyValues('Datasource', 'DataSet', ['Table']);
registerPropertyValues('DBGrid', 'DataSource', ['Datasource']);
registerPropertyValues('Edit', 'DataSource', ['Datasource']);
registerPropertyValues('Label', 'DataSource', ['Datasource']);

registerPropertiesInCategory('Database', ['DataSource', 'DataField', 'DataSet', 'Database']);

registerDataExplorerComponents([], ['DBGrid']);

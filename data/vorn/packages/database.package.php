<?php
/**
 * Database access components of the Vorn library.
 */

require_once __DIR__ . '/packager.inc.php';

setPackageTitle('Vorn Database Components');
setIconPath('../icons');

registerNoVisibleComponents('Data Access', array('Database', 'AmbrDatabase', 'Table', 'Datasource'), 'db.inc.php');
registerComponents('Data Controls', array('DBGrid'), 'db.inc.php');

registerPropertyValues('Database', 'DriverName', array('pgsql', 'mysql', 'sqlite', 'firebird', 'oci', 'ibm', 'informix', 'sybase', 'mssql', 'dblib'));
registerBooleanProperty('Database', 'Connected');
registerPasswordProperty('Database', 'UserPassword');
registerBooleanProperty('Table', 'Active');
// A single class name: the inspector offers the page's components of that class.
registerPropertyValues('Table', 'Database', array('Database'));
registerPropertyValues('Datasource', 'DataSet', array('Table'));
registerPropertyValues('DBGrid', 'DataSource', array('Datasource'));
registerPropertyValues('Edit', 'DataSource', array('Datasource'));
registerPropertyValues('Label', 'DataSource', array('Datasource'));

registerPropertiesInCategory('Database', array('DataSource', 'DataField', 'DataSet', 'Database'));

registerDataExplorerComponents(array(), array('DBGrid'));

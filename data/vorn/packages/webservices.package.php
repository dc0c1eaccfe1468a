<?php
/**
 * The web service components of the Vorn library.
 */

require_once __DIR__ . '/packager.inc.php';

setPackageTitle('Vorn Web Services Components');
setIconPath('../icons');

registerNoVisibleComponents('Web Services', array('Service'), 'webservices.inc.php');

registerBooleanProperty('Service', 'Active');
registerPropertyEditor('Service', 'Functions', 'TStringListPropertyEditor', 'native');
registerPropertyEditor('Service', 'WSDL', 'TFilenamePropertyEditor', 'native');

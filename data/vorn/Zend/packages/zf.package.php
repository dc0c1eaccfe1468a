<?php
/**
 * The Zend Framework components the IDE's property editors serve: class
 * names and properties only (the framework does not ship with the IDE).
 */

require_once __DIR__ . '/../../packages/packager.inc.php';

setPackageTitle('Vorn Zend Framework Components');
setIconPath('../../icons');

registerNoVisibleComponents('Zend', array('ZACL', 'ZFeedWriter', 'ZBarcode'), 'Zend/zf.inc.php');

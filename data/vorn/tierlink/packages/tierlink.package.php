<?php
/**
 * The Tierlink client components of the Vorn library.
 */

require_once __DIR__ . '/../../packages/packager.inc.php';

setPackageTitle('Vorn Tierlink Components');
setIconPath('../../icons');

registerNoVisibleComponents('Tierlink', array('VqRestConnection'), 'tierlink/tierlink.inc.php');

registerPropertyValues('VqRestConnection', 'Protocol', array('http', 'https'));
registerPasswordProperty('VqRestConnection', 'Password');

<?php
/**
 * The standard controls and pages of the Vorn library.
 */

require_once __DIR__ . '/packager.inc.php';

setPackageTitle('Vorn Standard Components');
setIconPath('../icons');

registerComponents('Standard', array('Button', 'Label', 'Edit', 'Memo', 'CheckBox', 'ListBox', 'ComboBox'), 'stdctrls.inc.php');
registerComponents('Additional', array('Panel', 'Image'), 'extctrls.inc.php');
registerComponents('Standard', array('MainMenu', 'PopupMenu'), 'menus.inc.php');
registerNoVisibleComponents('Standard', array('ActionList'), 'actnlist.inc.php');
registerComponents('Additional', array('FormValidator'), 'formvalidator.inc.php');
registerComponents('Common Controls', array('TreeView', 'ToolBar'), 'comctrls.inc.php');
registerNoVisibleComponents('Common Controls', array('ImageList'), 'imglist.inc.php');
registerNoVisibleComponents('System', array('Timer'), 'extctrls.inc.php');
registerClasses(array('Page', 'MPage', 'DataModule'), 'forms.inc.php');

foreach (array('Visible', 'Enabled') as $property) {
    registerBooleanProperty('Control', $property);
}
registerBooleanProperty('Label', 'WordWrap');
registerBooleanProperty('Memo', 'WordWrap');
registerBooleanProperty('Edit', 'IsPassword');
registerBooleanProperty('Edit', 'ReadOnly');
registerBooleanProperty('CheckBox', 'Checked');
registerBooleanProperty('ListBox', 'MultiSelect');
registerBooleanProperty('Image', 'Stretch');
registerBooleanProperty('Timer', 'Enabled');

registerPropertyValues('Control', 'Align', array('alNone', 'alTop', 'alBottom', 'alLeft', 'alRight', 'alClient'));
registerPropertyValues('Control', 'Font.Align', array('taNone', 'taLeft', 'taCenter', 'taRight', 'taJustify'));
registerPropertyValues('Button', 'ButtonType', array('btSubmit', 'btReset', 'btNormal'));
registerPropertyValues('Panel', 'BorderStyle', array('bsNone', 'bsSingle'));
registerPropertyValues('Page', 'DocType', array('dtNone', 'dtXHTML_1_0_Strict', 'dtXHTML_1_0_Transitional',
    'dtXHTML_1_0_Frameset', 'dtHTML_4_01_Strict', 'dtHTML_4_01_Transitional', 'dtHTML_4_01_Frameset', 'dtXHTML_1_1'));
registerPropertyValues('Page', 'Encoding', array('UTF-8', 'ISO-8859-1', 'Windows-1252'));
// The image list a component's items take their pictures from, and the
// control a pop-up menu belongs to: the page's components of that class.
foreach (array('QMainMenu', 'QPopupMenu', 'QCustomTreeView', 'QToolBar') as $class) {
    registerPropertyValues($class, 'Images', array('ImageList'));
}
registerPropertyValues('QPopupMenu', 'Control', array('Control'));

// The editors of the property editor packages, named by their class.
registerPropertyEditor('Control', 'Color', 'TColorPropertyEditor', 'native');
registerPropertyEditor('Control', 'Font.Color', 'TColorPropertyEditor', 'native');
registerPropertyEditor('Page', 'Color', 'TColorPropertyEditor', 'native');
registerPropertyEditor('Memo', 'Lines', 'TStringListPropertyEditor', 'native');
registerPropertyEditor('ListBox', 'Items', 'TValueListPropertyEditor', 'native');
registerPropertyEditor('Label', 'Caption', 'THTMLPropertyEditor', 'native');

registerComponentEditor('ListBox', 'ListEditor', 'editors.inc.php');
registerComponentEditor('ComboBox', 'ListEditor', 'editors.inc.php');

registerPropertiesInCategory('Visual', array('Align', 'Caption', 'Color', 'Font', 'Visible'));
registerPropertiesInCategory('Layout', array('Left', 'Top', 'Width', 'Height'));

registerDataExplorerComponents(array('Label', 'Edit'), array('ListBox'));

<?php
/**
 * The standard controls and pages of the Vorn library.
 */

require_once __DIR__ . '/packager.inc.php';

setPackageTitle('Vorn Standard Components');
setIconPath('../icons');

registerComponents('Standard', ['Button', 'Label', 'Edit', 'Memo', 'CheckBox', 'ListBox', 'ComboBox'], 'stdctrls.inc.php');
registerComponents('Additional', ['Panel', 'Image'], 'extctrls.inc.php');
registerComponents('Standard', ['MainMenu', 'PopupMenu'], 'menus.inc.php');
registerNoVisibleComponents('Standard', ['ActionList'], 'actnlist.inc.php');
registerComponents('Additional', ['FormValidator'], 'formvalidator.inc.php');
registerComponents('Common Controls', ['TreeView', 'ToolBar'], 'comctrls.inc.php');
registerNoVisibleComponents('Common Controls', ['ImageList'], 'imglist.inc.php');
registerNoVisibleComponents('System', ['Timer'], 'extctrls.inc.php');
registerClasses(['Page', 'MPage', 'DataModule'], 'forms.inc.php');

foreach (['Visible', 'Enabled'] as $property) {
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

registerPropertyValues('Control', 'Align', ['alNone', 'alTop', 'alBottom', 'alLeft', 'alRight', 'alClient']);
registerPropertyValues('Control', 'Font.Align', ['taNone', 'taLeft', 'taCenter', 'taRight', 'taJustify']);
registerPropertyValues('Button', 'ButtonType', ['btSubmit', 'btReset', 'btNormal']);
registerPropertyValues('Panel', 'BorderStyle', ['bsNone', 'bsSingle']);
registerPropertyValues('Page', 'DocType', ['dtNone', 'dtXHTML_1_0_Strict', 'dtXHTML_1_0_Transitional',
    'dtXHTML_1_0_Frameset', 'dtHTML_4_01_Strict', 'dtHTML_4_01_Transitional', 'dtHTML_4_01_Frameset', 'dtXHTML_1_1']);
registerPropertyValues('Page', 'Encoding', ['UTF-8', 'ISO-8859-1', 'Windows-1252']);
// The image list a component's items take their pictures from, and the
// control a pop-up menu belongs to: the page's components of that class.
foreach (['QMainMenu', 'QPopupMenu', 'QCustomTreeView', 'QToolBar'] as $class) {
    registerPropertyValues($class, 'Images', ['ImageList']);
}
registerPropertyValues('QPopupMenu', 'Control', ['Control']);

// The editors of the property editor packages, named by their class.
registerPropertyEditor('Control', 'Color', 'TColorPropertyEditor', 'native');
registerPropertyEditor('Control', 'Font.Color', 'TColorPropertyEditor', 'native');
registerPropertyEditor('Page', 'Color', 'TColorPropertyEditor', 'native');
registerPropertyEditor('Memo', 'Lines', 'TStringListPropertyEditor', 'native');
registerPropertyEditor('ListBox', 'Items', 'TValueListPropertyEditor', 'native');
registerPropertyEditor('Label', 'Caption', 'THTMLPropertyEditor', 'native');

registerComponentEditor('ListBox', 'ListEditor', 'editors.inc.php');
registerComponentEditor('ComboBox', 'ListEditor', 'editors.inc.php');

registerPropertiesInCategory('Visual', ['Align', 'Caption', 'Color', 'Font', 'Visible']);
registerPropertiesInCategory('Layout', ['Left', 'Top', 'Width', 'Height']);

registerDataExplorerComponents(['Label', 'Edit'], ['ListBox']);

<?php
/**
 * What a package script uses to declare its components to the IDE. Each
 * function prints "key=value" lines; the IDE reads them when it installs the
 * package and again, taking them back, when it uninstalls it.
 */

function package_line($key, $value)
{
    // One declaration a line: a line break inside a value would start another.
    echo $key, '=', str_replace(array("\r", "\n"), ' ', $value), "\n";
}

function setPackageTitle($title)
{
    package_line('packageTitle', $title);
}

/** Where the palette icons of the following components lie, below the package's folder. */
function setIconPath($path)
{
    package_line('iconPath', $path);
}

/**
 * A unit as the library finds it when a page loads it: a unit below the
 * library or on the include path keeps its name; a unit that lies beside
 * the package script (a package written with its components in a folder of
 * their own) is named by its full path.
 * @return string
 */
function package_unit($unit)
{
    if ($unit === '' || $unit[0] === '/' || is_file(dirname(__DIR__) . '/' . $unit)
        || stream_resolve_include_path($unit) !== false) {
        return $unit;
    }
    foreach (debug_backtrace(DEBUG_BACKTRACE_IGNORE_ARGS) as $frame) {
        if (isset($frame['file']) && $frame['file'] !== __FILE__) {
            $beside = dirname($frame['file']) . '/' . $unit;
            return is_file($beside) ? $beside : $unit;
        }
    }
    return $unit;
}

/** Components on a palette page, all defined in one unit. */
function registerComponents($page, array $classes, $unit)
{
    $unit = package_unit($unit);
    package_line('page', $page);
    foreach ($classes as $class) {
        package_line($class, $unit);
    }
}

/** Components that have no picture on the page (shown as an icon in the designer). */
function registerNoVisibleComponents($page, array $classes, $unit)
{
    $unit = package_unit($unit);
    package_line('page', $page);
    foreach ($classes as $class) {
        package_line($class, $unit . ',1');
    }
}

/** Classes known to the designer without a place on the palette. */
function registerClasses(array $classes, $unit)
{
    $unit = package_unit($unit);
    package_line('page', 'no');
    foreach ($classes as $class) {
        package_line($class, $unit);
    }
}

/** The values a property offers in the object inspector. */
function registerPropertyValues($class, $property, array $values)
{
    package_line('classname', $class);
    package_line('property', $property);
    foreach ($values as $value) {
        package_line('value', (string)$value);
    }
}

function registerBooleanProperty($class, $property)
{
    registerPropertyValues($class, $property, array('false', 'true'));
}

/** A property whose value the object inspector hides. */
function registerPasswordProperty($class, $property)
{
    registerPropertyValues($class, $property, array('password_protected'));
}

/** A property edited by an editor of a plug-in ("native") or of a PHP unit. */
function registerPropertyEditor($class, $property, $editor, $unit)
{
    package_line('classname', $class);
    package_line('property', $property);
    package_line('propertyeditor', $editor);
    package_line('propertyeditorunitname', $unit);
}

/** The PHP class that offers verbs on the designer's menu for a component class. */
function registerComponentEditor($class, $editor, $unit)
{
    package_line('componentclassname', $class);
    package_line('componenteditorname', $editor);
    package_line('componenteditorunitname', $unit);
}

/** Properties that the object inspector shows under a category. */
function registerPropertiesInCategory($category, array $properties)
{
    package_line('propcategory', $category);
    foreach ($properties as $property) {
        package_line('propname', $property);
    }
}

/** Files a component needs beside the page when it is deployed. */
function registerAsset($name, array $files)
{
    package_line('asset', $name);
    foreach ($files as $file) {
        package_line('value', $file);
    }
}

/** Components the Data Explorer offers for dropped fields and datasets. */
function registerDataExplorerComponents(array $singleLine, array $multiLine)
{
    foreach ($singleLine as $class) {
        package_line('singleline', $class);
    }
    foreach ($multiLine as $class) {
        package_line('multiline', $class);
    }
}

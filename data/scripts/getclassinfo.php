<?php
/**
 * Prints what the designer needs to know about a component class: its
 * published properties with their values on a new component, their
 * defaults, its PHP and JavaScript events, its ancestors and its design
 * styles, in sections headed by "*Properties", "*Defaults", "*Events",
 * "*JSEvents", "*Parents" and "*ControlStyle".
 *
 * The class is named by the variable "classname", the unit that defines it
 * by "include". Booleans are printed as 1 and 0, arrays serialized; every
 * value is printed as the designer holds it on its one line (stored_value);
 * an object property gives one dotted line per property of its own.
 */

require_once dirname(__DIR__) . '/vorn/vorn.inc.php';

global $exceptions_enabled;
$exceptions_enabled = false;

$className = (string)($_SERVER['classname'] ?? '');
$unit = (string)($_SERVER['include'] ?? '');
if ($className === '') {
    throw new EVornError('No class name given');
}
if ($unit !== '') {
    use_unit($unit);
}
if (!class_exists($className)) {
    throw new EVornError("Class \"$className\" not found");
}
$class = new ReflectionClass($className);
if (!$class->isSubclassOf('Component') || $class->isAbstract()) {
    throw new EVornError("\"$className\" is no component class");
}

/** The published property names of an object's class (getter and setter pair), in name order. */
function published_properties(object $object): array
{
    $names = [];
    foreach ((new ReflectionObject($object))->getMethods(ReflectionMethod::IS_PUBLIC) as $method) {
        $name = $method->getName();
        if ($method->isStatic() || !str_starts_with($name, 'get') || strlen($name) < 4
            || $method->getNumberOfRequiredParameters() > 0) {
            continue;
        }
        $property = substr($name, 3);
        if (method_exists($object, 'set' . $property)) {
            $names[$property] = true;
        }
    }
    $names = array_keys($names);
    sort($names, SORT_STRING | SORT_FLAG_CASE);
    return $names;
}

/**
 * A text as the designer holds it on one line: a line break (CR LF or LF)
 * is backslash and "n", and a backslash that would be read with the
 * character after it (before "n", another backslash or a line break) is
 * doubled; every other backslash stands for itself.
 */
function stored_value(string $text): string
{
    $text = str_replace("\r\n", "\n", $text);
    $text = preg_replace('/\\\\(?=[n\\\\\n])/', '\\\\\\\\', $text);
    return str_replace("\n", '\n', $text);
}

function info_value(mixed $value): string
{
    if (is_bool($value)) {
        return $value ? '1' : '0';
    }
    if (is_array($value)) {
        return stored_value(serialize($value));
    }
    if (is_object($value)) {
        return method_exists($value, 'getName') ? stored_value((string)$value->getName()) : '';
    }
    return stored_value((string)$value);
}

$component = new $className(null);
$component->writeControlState(csDesigning);

$properties = [];
$defaults = [];
$events = [];
$jsEvents = [];
foreach (published_properties($component) as $name) {
    $getter = 'get' . $name;
    $value = $component->$getter();
    if (str_starts_with($name, 'On')) {
        $events[] = $name . '=';
        continue;
    }
    if (str_starts_with($name, 'jsOn')) {
        $jsEvents[] = $name . '=';
        continue;
    }
    if ($value instanceof Persistent && !($value instanceof Component)) {
        foreach (published_properties($value) as $subName) {
            $subGetter = 'get' . $subName;
            $properties[] = $name . '.' . $subName . '=' . info_value($value->$subGetter());
            $default = 'default' . $subName;
            if (method_exists($value, $default)) {
                $defaults[] = $name . '.' . $subName . '=' . info_value($value->$default());
            }
        }
        continue;
    }
    $properties[] = $name . '=' . info_value($value);
    $default = 'default' . $name;
    if (method_exists($component, $default)) {
        $defaults[] = $name . '=' . info_value($component->$default());
    }
}

$parents = [];
for ($parent = $class->getParentClass(); $parent !== false; $parent = $parent->getParentClass()) {
    $parents[] = $parent->getName();
}

$styles = [];
foreach ($component->readControlStyle() as $key => $value) {
    $styles[] = $key . '=' . info_value($value);
}

foreach (['Properties' => $properties, 'Defaults' => $defaults, 'Events' => $events, 'JSEvents' => $jsEvents,
          'Parents' => $parents, 'ControlStyle' => $styles] as $section => $lines) {
    echo '*', $section, "\n";
    foreach ($lines as $line) {
        echo $line, "\n";
    }
}

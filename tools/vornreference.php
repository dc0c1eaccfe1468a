<?php
/**
 * Writes the reference of the Vorn component library that F1 shows: one
 * page per class, help/vorn/English/Vorn/<class>.html, with its ancestors,
 * its description and its published properties and events (each with the
 * anchor "methodget<name>" that context help jumps to), and an index page.
 * Everything comes from the library itself by reflection: its doc comments
 * are the descriptions. The pages are kept in the repository; run this
 * again after changing the library:
 *
 *     php tools/vornreference.php [output folder]
 */

$root = dirname(__DIR__) . '/data';
$out = $argv[1] ?? $root . '/help/vorn/English';
set_include_path($root . PATH_SEPARATOR . get_include_path());

$units = ['forms.inc.php', 'stdctrls.inc.php', 'extctrls.inc.php', 'db.inc.php', 'imglist.inc.php', 'menus.inc.php',
          'comctrls.inc.php', 'actnlist.inc.php', 'formvalidator.inc.php', 'webservices.inc.php',
          'tierlink/tierlink.inc.php', 'Zend/zf.inc.php'];
require_once $root . '/vorn/vorn.inc.php';
$before = get_declared_classes();
$unitOf = [];
foreach (['vorn.inc.php'] as $unit) {
    foreach (['VornObject', 'Persistent', 'Font', 'Component', 'Control', 'FocusControl', 'CustomPage'] as $class) {
        $unitOf[$class] = $unit;
    }
}
foreach ($units as $unit) {
    $known = get_declared_classes();
    use_unit($unit);
    foreach (array_diff(get_declared_classes(), $known) as $class) {
        $unitOf[$class] = $unit;
    }
}

function h(string $text): string
{
    return htmlspecialchars($text, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
}

/** The text of a doc comment without its stars. */
function docText(string|false $comment): string
{
    if ($comment === false) {
        return '';
    }
    $lines = preg_split('/\R/', trim(preg_replace('#^/\*\*|\*/$#', '', $comment)));
    $text = [];
    foreach ($lines as $line) {
        $line = preg_replace('/^\s*\* ?/', '', $line);
        if (str_starts_with(trim($line), '@')) {
            continue;
        }
        $text[] = $line;
    }
    return trim(implode("\n", $text));
}

function paragraphs(string $text): string
{
    $html = '';
    foreach (preg_split('/\n\s*\n/', $text) as $paragraph) {
        if (trim($paragraph) !== '') {
            $html .= '<p>' . h(preg_replace('/\s+/', ' ', trim($paragraph))) . "</p>\n";
        }
    }
    return $html;
}

function valueText(mixed $value): string
{
    if (is_bool($value)) {
        return $value ? 'true' : 'false';
    }
    if (is_array($value)) {
        return $value ? json_encode($value) : '(empty)';
    }
    return $value === '' ? '(empty)' : (string)$value;
}

const STYLE = 'body{font-family:sans-serif;font-size:10pt;margin:12px;max-width:52em}h1{font-size:14pt}'
    . 'h2{font-size:11pt}a{color:#1a5fb4}table{border-collapse:collapse}td,th{border:1px solid #ccd;padding:2px 6px;'
    . 'text-align:left;vertical-align:top}code{font-size:9pt}';

function page(string $title, string $body): string
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" . h($title) . '</title><style>' . STYLE
        . "</style></head>\n<body>\n<h1>" . h($title) . "</h1>\n" . $body . "</body></html>\n";
}

$classes = array_keys($unitOf);
sort($classes, SORT_STRING | SORT_FLAG_CASE);
@mkdir($out . '/Vorn', 0777, true);
$index = '';
foreach ($classes as $class) {
    $reflection = new ReflectionClass($class);
    $ancestors = [];
    for ($parent = $reflection->getParentClass(); $parent; $parent = $parent->getParentClass()) {
        $ancestors[] = $parent->getName();
    }
    $body = paragraphs(docText($reflection->getDocComment()));
    $body .= '<p>Unit: <code>' . h($unitOf[$class]) . '</code>';
    if ($ancestors) {
        $links = array_map(fn ($a) => '<a href="' . h($a) . '.html">' . h($a) . '</a>', $ancestors);
        $body .= '<br>Extends: ' . implode(' &rarr; ', $links);
    }
    $body .= "</p>\n";

    $instance = null;
    if (!$reflection->isAbstract() && $reflection->isSubclassOf('Component')) {
        $instance = new $class();
    }
    $rows = ['properties' => '', 'events' => ''];
    $methods = $reflection->getMethods(ReflectionMethod::IS_PUBLIC);
    usort($methods, fn ($a, $b) => strcasecmp($a->getName(), $b->getName()));
    foreach ($methods as $method) {
        $name = $method->getName();
        if (!str_starts_with($name, 'get') || strlen($name) === 3 || $method->isStatic()
            || !$reflection->hasMethod('set' . substr($name, 3))) {
            continue;
        }
        $property = substr($name, 3);
        $event = str_starts_with($property, 'On') || str_starts_with($property, 'jsOn');
        $default = '';
        if ($reflection->hasMethod('default' . $property) && $instance !== null) {
            $default = valueText($instance->{'default' . $property}());
        }
        $text = docText($method->getDocComment());
        $declared = $method->getDeclaringClass()->getName();
        $row = '<tr id="method' . h($name) . '"><td><a id="' . h($name) . '"></a><code>' . h($property) . '</code></td>';
        if (!$event) {
            $row .= '<td>' . h($default) . '</td>';
        }
        $row .= '<td>' . h(preg_replace('/\s+/', ' ', $text));
        if ($declared !== $class) {
            $row .= ($text !== '' ? ' ' : '') . '(from <a href="' . h($declared) . '.html">' . h($declared) . '</a>)';
        }
        $row .= "</td></tr>\n";
        $rows[$event ? 'events' : 'properties'] .= $row;
    }
    if ($rows['properties'] !== '') {
        $body .= "<h2>Properties</h2>\n<table><tr><th>Name</th><th>Default</th><th>Description</th></tr>\n"
            . $rows['properties'] . "</table>\n";
    }
    if ($rows['events'] !== '') {
        $body .= "<h2>Events</h2>\n<table><tr><th>Name</th><th>Description</th></tr>\n" . $rows['events'] . "</table>\n";
    }
    $body .= "<p><a href=\"../index.html\">Vorn library reference</a></p>\n";
    file_put_contents($out . '/Vorn/' . $class . '.html', page($class, $body));
    $summary = strtok(preg_replace('/\s+/', ' ', docText($reflection->getDocComment())), '.');
    $index .= '<li><a href="Vorn/' . h($class) . '.html">' . h($class) . '</a>'
        . ($summary !== false && $summary !== '' ? ': ' . h($summary) . '.' : '') . "</li>\n";
}
file_put_contents($out . '/index.html', page('Vorn library reference',
    "<p>The classes of the component library that comes with the IDE.</p>\n<ul>\n" . $index . "</ul>\n"));

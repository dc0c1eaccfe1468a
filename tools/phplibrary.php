<?php
// Writes the predefined PHP library of code insight (php/functions.xml below
// the installation root) from this PHP's own reflection: the functions and
// the classes and interfaces, with their methods, of the core and of the
// extensions that come with PHP, plus the predefined variables.
//
// The file is read line by line with fixed tag lengths, not by an XML
// parser, so every record keeps this exact layout (one item per line):
//
//   <class>                      <function>                  <variable>
//   <name>NAME</name>            <name>NAME or CLASS::NAME</name>
//   <desc><![CDATA[TEXT]]></desc><prot>TYPE NAME(PARAMETERS)</prot>
//   </class>                     <parameters>                <name>$NAME</name>
//   (interfaces: <interface>1</interface> before </class>)  <vardesc text="TEXT"></vardesc>
//                                <parameter><![CDATA[TYPE $NAME]]></parameter>  </variable>
//                                </parameters>
//                                <return>TYPE[{{TEXT]</return>
//                                <desc><![CDATA[TEXT]]></desc>
//                                <link>URL</link>
//                                <visib>0|1|2</visib>
//                                <static>0|1</static>
//                                </function>
//
// The first two lines and the last line start no record. A method record
// follows the record of its class. Texts never hold line breaks.
//
// Usage: php phplibrary.php OUTPUT

declare(strict_types=1);

if ($argc !== 2) {
    fwrite(STDERR, "usage: php phplibrary.php OUTPUT\n");
    exit(2);
}

// The extensions that come with PHP's own sources (others, such as a
// debugger, are left out even when this PHP loads them).
const BUNDLED = [
    'bcmath', 'bz2', 'calendar', 'core', 'ctype', 'curl', 'date', 'dba', 'dom', 'enchant', 'exif',
    'ffi', 'fileinfo', 'filter', 'ftp', 'gd', 'gettext', 'gmp', 'hash', 'iconv', 'imap', 'intl',
    'json', 'ldap', 'libxml', 'mbstring', 'mysqli', 'mysqlnd', 'odbc', 'openssl', 'pcntl', 'pcre',
    'pdo', 'pdo_dblib', 'pdo_firebird', 'pdo_mysql', 'pdo_odbc', 'pdo_pgsql', 'pdo_sqlite', 'pgsql',
    'phar', 'posix', 'pspell', 'random', 'readline', 'reflection', 'session', 'shmop', 'simplexml',
    'snmp', 'soap', 'sockets', 'sodium', 'spl', 'sqlite3', 'standard', 'sysvmsg', 'sysvsem',
    'sysvshm', 'tidy', 'tokenizer', 'xml', 'xmlreader', 'xmlwriter', 'xsl', 'zend opcache', 'zip',
    'zlib',
];

// The variables PHP defines in every script.
const VARIABLES = [
    '$GLOBALS' => 'References all variables available in global scope',
    '$_SERVER' => 'Server and execution environment information',
    '$_GET' => 'HTTP GET variables',
    '$_POST' => 'HTTP POST variables',
    '$_FILES' => 'HTTP file upload variables',
    '$_COOKIE' => 'HTTP cookies',
    '$_SESSION' => 'Session variables',
    '$_REQUEST' => 'HTTP request variables',
    '$_ENV' => 'Environment variables',
    '$argc' => 'The number of arguments passed to the script',
    '$argv' => 'Array of arguments passed to the script',
    '$http_response_header' => 'HTTP response headers',
];

// One line of text: line breaks and runs of blanks become one blank.
function oneLine(string $text): string
{
    return trim(preg_replace('/\s+/', ' ', $text));
}

function cdata(string $text): string
{
    return '<![CDATA[' . str_replace(']]>', ']] >', oneLine($text)) . ']]>';
}

// A default value as PHP source on one line.
function exportValue(mixed $value): string
{
    if (is_array($value)) {
        $items = [];
        $list = array_is_list($value);
        foreach ($value as $k => $v) {
            $items[] = ($list ? '' : exportValue($k) . ' => ') . exportValue($v);
        }
        return '[' . implode(', ', $items) . ']';
    }
    if ($value === null) {
        return 'null';
    }
    if (is_bool($value)) {
        return $value ? 'true' : 'false';
    }
    if (is_string($value)) {
        return var_export($value, true);
    }
    if (is_float($value)) {
        return oneLine(var_export($value, true));
    }
    if (is_int($value)) {
        return (string)$value;
    }
    return oneLine(var_export($value, true));
}

function typeText(?ReflectionType $type, ?ReflectionClass $class): string
{
    if ($type === null) {
        return '';
    }
    $text = (string)$type;
    if ($class !== null) {
        $text = preg_replace('/\b(static|self)\b/', $class->getName(), $text);
    }
    return $text;
}

function parameterText(ReflectionParameter $p, ?ReflectionClass $class): string
{
    $text = typeText($p->getType(), $class);
    $text .= ($text === '' ? '' : ' ') . ($p->isPassedByReference() ? '&' : '')
        . ($p->isVariadic() ? '...' : '') . '$' . $p->getName();
    if ($p->isOptional() && !$p->isVariadic()) {
        try {
            if ($p->isDefaultValueAvailable()) {
                $text .= ' = ' . ($p->isDefaultValueConstant()
                    ? $p->getDefaultValueConstantName() : exportValue($p->getDefaultValue()));
            }
        } catch (Throwable $e) {
            // A default this PHP cannot evaluate is left out.
        }
    }
    return $text;
}

// The type a chain follows (one class, without null or false) and, when the
// declared type says more, the declared type as the return description.
function returnText(string $type): string
{
    $parts = array_values(array_filter(explode('|', ltrim($type, '?')),
        fn($t) => !in_array(strtolower($t), ['null', 'false'], true)));
    $builtin = ['int', 'float', 'string', 'bool', 'array', 'object', 'mixed', 'void', 'callable',
        'iterable', 'never', 'true', 'false', 'null'];
    if (count($parts) === 1 && $parts[0] !== $type && !in_array(strtolower($parts[0]), $builtin, true)) {
        return $parts[0] . '{{' . $type;
    }
    return $type;
}

function manualLink(string $page): string
{
    $page = str_replace(['_', '\\'], '-', strtolower($page));
    return 'https://www.php.net/manual/en/' . $page . '.php';
}

function functionRecord(ReflectionFunctionAbstract $f, string $name, ?ReflectionClass $class, string $desc,
                        string $link): array
{
    $returnType = $f->getReturnType() ?? ($f->hasTentativeReturnType() ? $f->getTentativeReturnType() : null);
    $return = typeText($returnType, $class);
    $pars = array_map(fn($p) => parameterText($p, $class), $f->getParameters());
    $lines = ['<function>', '<name>' . $name . '</name>',
        '<prot>' . oneLine(($return === '' ? '' : $return . ' ') . $f->getName() . '(' . implode(', ', $pars) . ')')
        . '</prot>',
        '<parameters>'];
    foreach ($pars as $p) {
        $lines[] = '<parameter>' . cdata($p) . '</parameter>';
    }
    $lines[] = '</parameters>';
    $lines[] = '<return>' . oneLine(returnText($return)) . '</return>';
    $lines[] = '<desc>' . cdata($desc) . '</desc>';
    $lines[] = '<link>' . $link . '</link>';
    $visibility = 0;
    $static = 0;
    if ($f instanceof ReflectionMethod) {
        $visibility = $f->isPrivate() ? 2 : ($f->isProtected() ? 1 : 0);
        $static = $f->isStatic() ? 1 : 0;
    }
    $lines[] = '<visib>' . $visibility . '</visib>';
    $lines[] = '<static>' . $static . '</static>';
    $lines[] = '</function>';
    return $lines;
}

function classDeclaration(ReflectionClass $c): string
{
    $text = ($c->isInterface() ? 'interface ' : ($c->isAbstract() ? 'abstract class ' : ($c->isFinal()
        ? 'final class ' : 'class '))) . $c->getName();
    $parent = $c->getParentClass();
    if ($parent) {
        $text .= ' extends ' . $parent->getName();
    }
    $interfaces = $c->getInterfaceNames();
    if ($interfaces) {
        $text .= ($c->isInterface() ? ' extends ' : ' implements ') . implode(', ', $interfaces);
    }
    return $text;
}

$extensions = [];
foreach (get_loaded_extensions() as $name) {
    if (in_array(strtolower($name), BUNDLED, true)) {
        $extensions[] = new ReflectionExtension($name);
    }
}

$functions = [];
$classes = [];
foreach ($extensions as $ext) {
    foreach ($ext->getFunctions() as $f) {
        $functions[$f->getName()] = [$f, $ext->getName()];
    }
    foreach ($ext->getClasses() as $c) {
        if (!$c->isTrait() && !$c->isEnum()) {
            $classes[$c->getName()] = $c;
        }
    }
}
uksort($functions, 'strcasecmp');
uksort($classes, 'strcasecmp');

$out = ['<?xml version="1.0" encoding="UTF-8"?>',
    '<library php="' . PHP_VERSION . '" source="reflection">'];
foreach (VARIABLES as $name => $desc) {
    $out[] = '<variable>';
    $out[] = '<name>' . $name . '</name>';
    $out[] = '<vardesc text="' . oneLine($desc) . '"></vardesc>';
    $out[] = '</variable>';
}
foreach ($functions as $name => [$f, $extName]) {
    array_push($out, ...functionRecord($f, $name, null, 'From the ' . $extName . ' extension.',
        manualLink('function.' . $name)));
}
foreach ($classes as $name => $c) {
    $out[] = '<class>';
    $out[] = '<name>' . $name . '</name>';
    $out[] = '<desc>' . cdata(classDeclaration($c)) . '</desc>';
    if ($c->isInterface()) {
        $out[] = '<interface>1</interface>';
    }
    $out[] = '</class>';
    // Inherited methods are listed with each class: the file keeps no
    // ancestry.
    $methods = array_filter($c->getMethods(),
        fn($m) => !($m->isPrivate() && $m->getDeclaringClass()->getName() !== $c->getName()));
    foreach ($methods as $m) {
        $method = ltrim($m->getName(), '_');
        array_push($out, ...functionRecord($m, $name . '::' . $m->getName(), $c,
            'Method of ' . $m->getDeclaringClass()->getName() . '.',
            manualLink($m->getDeclaringClass()->getName() . '.' . ($method === '' ? $m->getName() : $method))));
    }
}
$out[] = '</library>';

$target = $argv[1];
$temporary = $target . '.tmp';
if (file_put_contents($temporary, implode("\n", $out) . "\n") === false || !rename($temporary, $target)) {
    fwrite(STDERR, "phplibrary.php: cannot write $target\n");
    exit(1);
}

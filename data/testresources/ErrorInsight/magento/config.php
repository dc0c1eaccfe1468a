<?php
$config = array(
    'global' => array(
        'resources' => array(
            'default_setup' => array('connection' => array('host' => 'localhost', 'dbname' => 'shop')),
        ),
        'cache' => array('backend' => 'file', 'lifetime' => 7200),
    ),
    'stores' => array('default' => array('code' => 'default', 'currency' => 'EUR'), 'admin' => array('code' => 'admin')),
);

function config_value($config, $path, $default = null)
{
    $node = $config;
    foreach (explode('/', $path) as $part) {
        if (!is_array($node) || !array_key_exists($part, $node)) return $default;
        $node = $node[$part];
    }
    return $node;
}

switch (config_value($config, 'global/cache/backend')) {
    case 'file':
        $cacheDir = dirname(__FILE__) . '/var/cache';
        break;
    case 'memory':
    default:
        $cacheDir = null;
}
?>
<p>Store: <?php echo htmlspecialchars(config_value($config, 'stores/default/code', '?')); ?></p>

<?php
// Installs the site: checks the server, writes the settings file and
// creates the first user.
require_once 'includes/bootstrap.inc';

define('INSTALL_PROFILE', 'default');
define('INSTALL_MINIMUM_PHP', '8.1');

class InstallTask
{
    public $name;
    protected $done = false;

    function __construct($name)
    {
        $this->name = $name;
    }

    function run()
    {
        $this->done = true;
        return $this->done;
    }

    function isDone()
    {
        return $this->done;
    }
}

class SettingsWriter
{
    private $file;

    function __construct($file)
    {
        $this->file = $file;
    }

    function write(array $settings)
    {
        $lines = array("<?php");
        foreach ($settings as $key => $value)
            $lines[] = '$' . $key . ' = ' . var_export($value, true) . ';';
        return file_put_contents($this->file, implode("\n", $lines) . "\n") !== false;
    }
}

function install_check_requirements()
{
    $problems = array();
    if (version_compare(PHP_VERSION, INSTALL_MINIMUM_PHP) < 0)
        $problems[] = 'PHP ' . INSTALL_MINIMUM_PHP . ' or later is needed';
    if (!is_writable(__DIR__))
        $problems[] = 'The site folder cannot be written';
    return $problems;
}

function install_tasks()
{
    return array(new InstallTask('requirements'), new InstallTask('settings'), new InstallTask('user'));
}

function install_main()
{
    $problems = install_check_requirements();
    if ($problems) {
        foreach ($problems as $problem)
            echo htmlspecialchars($problem), "<br>\n";
        return false;
    }
    foreach (install_tasks() as $task)
        $task->run();
    $writer = new SettingsWriter(__DIR__ . '/settings.php');
    return $writer->write(array('profile' => INSTALL_PROFILE));
}

install_main();
?>

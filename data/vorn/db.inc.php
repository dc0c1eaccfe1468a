<?php
/**
 * Vorn component library: database access through PDO and a grid that
 * shows a dataset.
 */

require_once __DIR__ . '/vorn.inc.php';
require_once __DIR__ . '/stdctrls.inc.php';

/** A connection to a database server. */
class Database extends Component
{
    protected $_drivername = 'pgsql';
    protected $_host = 'localhost';
    protected $_port = '';
    protected $_databasename = '';
    protected $_username = '';
    protected $_userpassword = '';
    protected $_connected = false;
    /** @var PDO */
    protected $_pdo = null;

    public function getDriverName() { return $this->_drivername; }
    public function setDriverName($value) { $this->_drivername = (string)$value; }
    public function defaultDriverName() { return 'pgsql'; }
    public function getHost() { return $this->_host; }
    public function setHost($value) { $this->_host = (string)$value; }
    public function defaultHost() { return 'localhost'; }
    public function getPort() { return $this->_port; }
    public function setPort($value) { $this->_port = (string)$value; }
    public function defaultPort() { return ''; }
    public function getDatabaseName() { return $this->_databasename; }
    public function setDatabaseName($value) { $this->_databasename = (string)$value; }
    public function defaultDatabaseName() { return ''; }
    public function getUserName() { return $this->_username; }
    public function setUserName($value) { $this->_username = (string)$value; }
    public function defaultUserName() { return ''; }
    public function getUserPassword() { return $this->_userpassword; }
    public function setUserPassword($value) { $this->_userpassword = (string)$value; }
    public function defaultUserPassword() { return ''; }
    public function getConnected() { return $this->_connected; }
    public function setConnected($value)
    {
        $this->_connected = Control::toBool($value);
        if (!$this->_connected) {
            $this->_pdo = null;
        }
    }
    public function defaultConnected() { return false; }

    /**
     * The open connection; opened on first use (never in the designer).
     * @return PDO
     */
    public function readPDO()
    {
        if ($this->_pdo === null && $this->_connected && !$this->isDesigning()) {
            $this->_pdo = new PDO($this->readDSN(), $this->_username, $this->_userpassword,
                array(PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION));
        }
        return $this->_pdo;
    }

    /**
     * The host and the port apart: a Host of "name:port" (or "[v6]:port")
     * carries the port when Port is empty.
     * @return array
     */
    public function readHostAndPort()
    {
        $host = $this->_host;
        $port = $this->_port;
        if ($port === '' && preg_match('/^(\[[^\]]*\]|[^:]*):(\d+)$/', $host, $m)) {
            $host = $m[1];
            $port = $m[2];
        }
        return array($host, $port);
    }

    /**
     * The PDO data source name of the driver.
     * @return string
     */
    public function readDSN()
    {
        list($host, $port) = $this->readHostAndPort();
        $db = $this->_databasename;
        switch ($this->_drivername) {
            case 'sqlite':
                return 'sqlite:' . $db;
            case 'firebird':
                // The server's address goes before the database's path.
                $address = $host === '' ? '' : $host . ($port !== '' ? '/' . $port : '') . ':';
                return 'firebird:dbname=' . $address . $db;
            case 'oci':
                return 'oci:dbname=' . ($host === '' ? $db : '//' . $host . ($port !== '' ? ':' . $port : '') . '/' . $db);
            case 'ibm':
                return 'ibm:DRIVER={IBM DB2 ODBC DRIVER};DATABASE=' . $db . ';HOSTNAME=' . $host
                    . ($port !== '' ? ';PORT=' . $port : '') . ';PROTOCOL=TCPIP;';
            case 'informix':
                return 'informix:host=' . $host . ($port !== '' ? ';service=' . $port : '') . ';database=' . $db
                    . ';protocol=onsoctcp';
            case 'sybase':
            case 'mssql':
            case 'dblib':
                // The TDS drivers take the port with the host.
                return $this->_drivername . ':host=' . $host . ($port !== '' ? ':' . $port : '') . ';dbname=' . $db;
            default:
                return $this->_drivername . ':host=' . $host . ($port !== '' ? ';port=' . $port : '') . ';dbname=' . $db;
        }
    }

    /**
     * A name written so that the database reads it as one identifier.
     * @return string
     */
    public function quoteIdentifier($name)
    {
        $quote = $this->_drivername === 'mysql' ? '`' : '"';
        $parts = array();
        foreach (explode('.', $name) as $part) {
            $parts[] = $quote . str_replace($quote, $quote . $quote, $part) . $quote;
        }
        return implode('.', $parts);
    }
}

/**
 * A database of the Ambrion engine: a file the server opens by its path
 * (DatabaseName, an absolute path on the server's machine), reached
 * through the engine's PDO driver, the one of its Firebird descendant.
 */
class AmbrDatabase extends Database
{
    public function __construct(Component $aowner = null)
    {
        parent::__construct($aowner);
        $this->_drivername = 'firebird';
    }

    public function defaultDriverName() { return 'firebird'; }
}

/** The rows of one table of a database. */
class Table extends Component
{
    protected $_database = '';
    protected $_tablename = '';
    protected $_active = false;
    protected $_limit = 100;

    public function getDatabase() { return $this->_database instanceof Component ? $this->_database->getName() : (string)$this->_database; }
    public function setDatabase($value) { $this->_database = $value; }
    public function defaultDatabase() { return ''; }
    public function getTableName() { return $this->_tablename; }
    public function setTableName($value) { $this->_tablename = (string)$value; }
    public function defaultTableName() { return ''; }
    public function getActive() { return $this->_active; }
    public function setActive($value) { $this->_active = Control::toBool($value); }
    public function defaultActive() { return false; }
    public function getLimit() { return $this->_limit; }
    public function setLimit($value) { $this->_limit = max(1, (int)$value); }
    public function defaultLimit() { return 100; }

    public function loaded()
    {
        parent::loaded();
        $this->_database = $this->fixupComponent($this->_database);
    }

    /**
     * The rows (each an array of field => value); none while inactive or in the designer.
     * @return array
     */
    public function readRows()
    {
        if (!$this->_active || $this->_tablename === '' || !($this->_database instanceof Database)) {
            return array();
        }
        $pdo = $this->_database->readPDO();
        if ($pdo === null) {
            return array();
        }
        $sql = 'SELECT * FROM ' . $this->_database->quoteIdentifier($this->_tablename) . ' LIMIT ' . $this->_limit;
        return $pdo->query($sql)->fetchAll(PDO::FETCH_ASSOC);
    }

    /**
     * The field names of the table (from its first row).
     * @return array
     */
    public function readFieldNames()
    {
        $rows = $this->readRows();
        return $rows ? array_keys($rows[0]) : array();
    }
}

/** Links data controls to a dataset. */
class Datasource extends Component
{
    protected $_dataset = '';

    public function getDataSet() { return $this->_dataset instanceof Component ? $this->_dataset->getName() : (string)$this->_dataset; }
    public function setDataSet($value) { $this->_dataset = $value; }
    public function defaultDataSet() { return ''; }

    public function loaded()
    {
        parent::loaded();
        $this->_dataset = $this->fixupComponent($this->_dataset);
    }

    /** @return Table */
    public function readDataSetObject()
    {
        return $this->_dataset instanceof Table ? $this->_dataset : null;
    }
}

/**
 * A grid showing the rows of a data source. Its Columns (as the Columns
 * editor writes them) choose the fields shown, in order, with their
 * captions, widths, alignments and colours; without columns it shows every
 * field of the rows.
 */
abstract class QDBGrid extends Control
{
    protected $_datasource = '';
    /** @var array[] */
    protected $_columns = array();

    private static $alignments = array('taLeftJustify' => 'left', 'taRightJustify' => 'right', 'taCenter' => 'center');

    public function __construct(Component $aowner = null)
    {
        parent::__construct($aowner);
        $this->_width = 320;
        $this->_height = 120;
    }

    public function defaultWidth() { return 320; }
    public function defaultHeight() { return 120; }
    public function getDataSource() { return $this->_datasource instanceof Component ? $this->_datasource->getName() : (string)$this->_datasource; }
    public function setDataSource($value) { $this->_datasource = $value; }
    public function defaultDataSource() { return ''; }
    public function getColumns() { return $this->_columns; }
    public function setColumns($value) { $this->_columns = is_array($value) ? array_values(array_filter($value, 'is_array')) : array(); }
    public function defaultColumns() { return array(); }

    public function loaded()
    {
        parent::loaded();
        $this->_datasource = $this->fixupComponent($this->_datasource);
    }

    /**
     * The columns shown: the visible ones of Columns, each with its field,
     * caption and cell styles; every field of the rows without Columns.
     * @return array
     */
    protected function shownColumns(array $rows)
    {
        $shown = array();
        foreach ($this->_columns as $column) {
            if (!Control::toBool(isset($column['Visible']) ? $column['Visible'] : 'true')) {
                continue;
            }
            $field = (string)(isset($column['Fieldname']) ? $column['Fieldname'] : '');
            $caption = (string)(isset($column['Caption']) ? $column['Caption'] : '');
            $title = 'width: ' . max(0, (int)(isset($column['Width']) ? $column['Width'] : 100)) . 'px;';
            $cell = '';
            $align = isset($column['TitleAlignment']) ? $column['TitleAlignment'] : '';
            if (isset(self::$alignments[$align])) {
                $title .= ' text-align: ' . self::$alignments[$align] . ';';
            }
            $align = isset($column['Alignment']) ? $column['Alignment'] : '';
            if (isset(self::$alignments[$align])) {
                $cell .= 'text-align: ' . self::$alignments[$align] . ';';
            }
            if (self::columnColour($column, 'TitleColor') !== '') {
                $title .= ' background-color: ' . self::columnColour($column, 'TitleColor') . ';';
            }
            if (self::columnColour($column, 'Color') !== '') {
                $cell .= ' background-color: ' . self::columnColour($column, 'Color') . ';';
            }
            if (self::columnColour($column, 'FontColor') !== '') {
                $cell .= ' color: ' . self::columnColour($column, 'FontColor') . ';';
            }
            $shown[] = array('Field' => $field, 'Caption' => $caption !== '' ? $caption : $field, 'Title' => trim($title),
                'Cell' => trim($cell));
        }
        if ($shown || !$rows) {
            return $shown;
        }
        foreach (array_keys($rows[0]) as $field) {
            $shown[] = array('Field' => (string)$field, 'Caption' => (string)$field, 'Title' => '', 'Cell' => '');
        }
        return $shown;
    }

    /**
     * A colour of a column, without the characters that would end its CSS
     * declaration or the style attribute.
     * @return string
     */
    private static function columnColour(array $column, $key)
    {
        return str_replace(array(';', '"', '<', '>', '{', '}'), '', (string)(isset($column[$key]) ? $column[$key] : ''));
    }

    public function dumpContents()
    {
        $table = $this->_datasource instanceof Datasource ? $this->_datasource->readDataSetObject() : null;
        $rows = $table !== null ? $table->readRows() : array();
        $columns = $this->shownColumns($rows);
        echo '<table id="' . html($this->_name) . '" border="1" cellspacing="0" style="' . $this->readBoxStyle()
            . ' border-collapse: collapse;">' . "\n";
        if (!$columns) {
            echo '<tr><th>' . html($this->getDataSource() !== '' ? $this->getDataSource() : $this->_name) . "</th></tr>\n";
            echo "</table>\n";
            return;
        }
        echo '<tr>';
        foreach ($columns as $column) {
            $style = $column['Title'] !== '' ? ' style="' . html($column['Title']) . '"' : '';
            echo '<th' . $style . '>' . html($column['Caption']) . '</th>';
        }
        echo "</tr>\n";
        foreach ($rows as $row) {
            echo '<tr>';
            foreach ($columns as $column) {
                $style = $column['Cell'] !== '' ? ' style="' . html($column['Cell']) . '"' : '';
                $value = array_key_exists($column['Field'], $row) ? (string)$row[$column['Field']] : '';
                echo '<td' . $style . '>' . html($value) . '</td>';
            }
            echo "</tr>\n";
        }
        echo "</table>\n";
    }
}

/** A data grid. */
class DBGrid extends QDBGrid
{
}

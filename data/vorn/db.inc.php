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
    protected string $_drivername = 'pgsql';
    protected string $_host = 'localhost';
    protected string $_port = '';
    protected string $_databasename = '';
    protected string $_username = '';
    protected string $_userpassword = '';
    protected bool $_connected = false;
    protected ?PDO $_pdo = null;

    public function getDriverName(): string { return $this->_drivername; }
    public function setDriverName($value): void { $this->_drivername = (string)$value; }
    public function defaultDriverName(): string { return 'pgsql'; }
    public function getHost(): string { return $this->_host; }
    public function setHost($value): void { $this->_host = (string)$value; }
    public function defaultHost(): string { return 'localhost'; }
    public function getPort(): string { return $this->_port; }
    public function setPort($value): void { $this->_port = (string)$value; }
    public function defaultPort(): string { return ''; }
    public function getDatabaseName(): string { return $this->_databasename; }
    public function setDatabaseName($value): void { $this->_databasename = (string)$value; }
    public function defaultDatabaseName(): string { return ''; }
    public function getUserName(): string { return $this->_username; }
    public function setUserName($value): void { $this->_username = (string)$value; }
    public function defaultUserName(): string { return ''; }
    public function getUserPassword(): string { return $this->_userpassword; }
    public function setUserPassword($value): void { $this->_userpassword = (string)$value; }
    public function defaultUserPassword(): string { return ''; }
    public function getConnected(): bool { return $this->_connected; }
    public function setConnected($value): void
    {
        $this->_connected = Control::toBool($value);
        if (!$this->_connected) {
            $this->_pdo = null;
        }
    }
    public function defaultConnected(): bool { return false; }

    /** The open connection; opened on first use (never in the designer). */
    public function readPDO(): ?PDO
    {
        if ($this->_pdo === null && $this->_connected && !$this->isDesigning()) {
            $this->_pdo = new PDO($this->readDSN(), $this->_username, $this->_userpassword,
                [PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION]);
        }
        return $this->_pdo;
    }

    /**
     * The host and the port apart: a Host of "name:port" (or "[v6]:port")
     * carries the port when Port is empty.
     */
    public function readHostAndPort(): array
    {
        $host = $this->_host;
        $port = $this->_port;
        if ($port === '' && preg_match('/^(\[[^\]]*\]|[^:]*):(\d+)$/', $host, $m)) {
            $host = $m[1];
            $port = $m[2];
        }
        return [$host, $port];
    }

    /** The PDO data source name of the driver. */
    public function readDSN(): string
    {
        [$host, $port] = $this->readHostAndPort();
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

    /** A name written so that the database reads it as one identifier. */
    public function quoteIdentifier(string $name): string
    {
        $quote = $this->_drivername === 'mysql' ? '`' : '"';
        return implode('.', array_map(fn($part) => $quote . str_replace($quote, $quote . $quote, $part) . $quote,
            explode('.', $name)));
    }
}

/**
 * A database of the Ambrion engine: a file the server opens by its path
 * (DatabaseName, an absolute path on the server's machine), reached
 * through the engine's PDO driver, the one of its Firebird descendant.
 */
class AmbrDatabase extends Database
{
    public function __construct(?Component $aowner = null)
    {
        parent::__construct($aowner);
        $this->_drivername = 'firebird';
    }

    public function defaultDriverName(): string { return 'firebird'; }
}

/** The rows of one table of a database. */
class Table extends Component
{
    protected mixed $_database = '';
    protected string $_tablename = '';
    protected bool $_active = false;
    protected int $_limit = 100;

    public function getDatabase(): string { return $this->_database instanceof Component ? $this->_database->getName() : (string)$this->_database; }
    public function setDatabase($value): void { $this->_database = $value; }
    public function defaultDatabase(): string { return ''; }
    public function getTableName(): string { return $this->_tablename; }
    public function setTableName($value): void { $this->_tablename = (string)$value; }
    public function defaultTableName(): string { return ''; }
    public function getActive(): bool { return $this->_active; }
    public function setActive($value): void { $this->_active = Control::toBool($value); }
    public function defaultActive(): bool { return false; }
    public function getLimit(): int { return $this->_limit; }
    public function setLimit($value): void { $this->_limit = max(1, (int)$value); }
    public function defaultLimit(): int { return 100; }

    public function loaded(): void
    {
        parent::loaded();
        $this->_database = $this->fixupComponent($this->_database);
    }

    /** The rows (each an array of field => value); none while inactive or in the designer. */
    public function readRows(): array
    {
        if (!$this->_active || $this->_tablename === '' || !($this->_database instanceof Database)) {
            return [];
        }
        $pdo = $this->_database->readPDO();
        if ($pdo === null) {
            return [];
        }
        $sql = 'SELECT * FROM ' . $this->_database->quoteIdentifier($this->_tablename) . ' LIMIT ' . $this->_limit;
        return $pdo->query($sql)->fetchAll(PDO::FETCH_ASSOC);
    }

    /** The field names of the table (from its first row). */
    public function readFieldNames(): array
    {
        $rows = $this->readRows();
        return $rows ? array_keys($rows[0]) : [];
    }
}

/** Links data controls to a dataset. */
class Datasource extends Component
{
    protected mixed $_dataset = '';

    public function getDataSet(): string { return $this->_dataset instanceof Component ? $this->_dataset->getName() : (string)$this->_dataset; }
    public function setDataSet($value): void { $this->_dataset = $value; }
    public function defaultDataSet(): string { return ''; }

    public function loaded(): void
    {
        parent::loaded();
        $this->_dataset = $this->fixupComponent($this->_dataset);
    }

    public function readDataSetObject(): ?Table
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
    protected mixed $_datasource = '';
    /** @var array[] */
    protected array $_columns = [];

    private const ALIGNMENTS = ['taLeftJustify' => 'left', 'taRightJustify' => 'right', 'taCenter' => 'center'];

    public function __construct(?Component $aowner = null)
    {
        parent::__construct($aowner);
        $this->_width = 320;
        $this->_height = 120;
    }

    public function defaultWidth(): int { return 320; }
    public function defaultHeight(): int { return 120; }
    public function getDataSource(): string { return $this->_datasource instanceof Component ? $this->_datasource->getName() : (string)$this->_datasource; }
    public function setDataSource($value): void { $this->_datasource = $value; }
    public function defaultDataSource(): string { return ''; }
    public function getColumns(): array { return $this->_columns; }
    public function setColumns($value): void { $this->_columns = is_array($value) ? array_values(array_filter($value, 'is_array')) : []; }
    public function defaultColumns(): array { return []; }

    public function loaded(): void
    {
        parent::loaded();
        $this->_datasource = $this->fixupComponent($this->_datasource);
    }

    /**
     * The columns shown: the visible ones of Columns, each with its field,
     * caption and cell styles; every field of the rows without Columns.
     */
    protected function shownColumns(array $rows): array
    {
        $shown = [];
        foreach ($this->_columns as $column) {
            if (!Control::toBool($column['Visible'] ?? 'true')) {
                continue;
            }
            $field = (string)($column['Fieldname'] ?? '');
            $caption = (string)($column['Caption'] ?? '');
            $title = 'width: ' . max(0, (int)($column['Width'] ?? 100)) . 'px;';
            $cell = '';
            if (isset(self::ALIGNMENTS[$column['TitleAlignment'] ?? ''])) {
                $title .= ' text-align: ' . self::ALIGNMENTS[$column['TitleAlignment']] . ';';
            }
            if (isset(self::ALIGNMENTS[$column['Alignment'] ?? ''])) {
                $cell .= 'text-align: ' . self::ALIGNMENTS[$column['Alignment']] . ';';
            }
            $colour = fn(string $key) => str_replace([';', '"', '<', '>', '{', '}'], '', (string)($column[$key] ?? ''));
            if ($colour('TitleColor') !== '') {
                $title .= ' background-color: ' . $colour('TitleColor') . ';';
            }
            if ($colour('Color') !== '') {
                $cell .= ' background-color: ' . $colour('Color') . ';';
            }
            if ($colour('FontColor') !== '') {
                $cell .= ' color: ' . $colour('FontColor') . ';';
            }
            $shown[] = ['Field' => $field, 'Caption' => $caption !== '' ? $caption : $field, 'Title' => trim($title),
                'Cell' => trim($cell)];
        }
        if ($shown || !$rows) {
            return $shown;
        }
        foreach (array_keys($rows[0]) as $field) {
            $shown[] = ['Field' => (string)$field, 'Caption' => (string)$field, 'Title' => '', 'Cell' => ''];
        }
        return $shown;
    }

    public function dumpContents(): void
    {
        $table = $this->_datasource instanceof Datasource ? $this->_datasource->readDataSetObject() : null;
        $rows = $table !== null ? $table->readRows() : [];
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

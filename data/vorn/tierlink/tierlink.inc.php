<?php
/**
 * The connection a Tierlink client module reaches its server through. The
 * client module the "New Tierlink REST Client Module" wizard writes creates
 * one proxy per server class with the connection's ConnectionInfo:
 *
 *   new Orders($this->VqRestConnection1->ConnectionInfo)
 *
 * The wizard never writes the password into the module or its form file:
 * the page's code sets Password at run time (or the user in the object
 * inspector, which then keeps it in the form file).
 */

require_once __DIR__ . '/../vorn.inc.php';
require_once __DIR__ . '/ServerFunctionExecutor.inc.php';

class VqRestConnection extends Component
{
    protected string $_protocol = 'http';
    protected string $_host = '';
    protected string $_port = '';
    protected string $_context = 'tierlink/';
    protected string $_username = '';
    protected string $_password = '';

    /** "http" or "https". */
    public function getProtocol(): string { return $this->_protocol; }
    public function setProtocol($value): void { $this->_protocol = (string)$value; }
    public function defaultProtocol(): string { return 'http'; }
    /** The server's name or address; empty for this machine (127.0.0.1). */
    public function getHost(): string { return $this->_host; }
    public function setHost($value): void { $this->_host = (string)$value; }
    public function defaultHost(): string { return ''; }
    /** The server's port; empty for the protocol's standard port. */
    public function getPort(): string { return $this->_port; }
    public function setPort($value): void { $this->_port = trim((string)$value); }
    public function defaultPort(): string { return ''; }
    /** The path below which the server's "rest/" requests lie. */
    public function getContext(): string { return $this->_context; }
    public function setContext($value): void { $this->_context = (string)$value; }
    public function defaultContext(): string { return 'tierlink/'; }
    public function getUserName(): string { return $this->_username; }
    public function setUserName($value): void { $this->_username = (string)$value; }
    public function defaultUserName(): string { return ''; }
    public function getPassword(): string { return $this->_password; }
    public function setPassword($value): void { $this->_password = (string)$value; }
    public function defaultPassword(): string { return ''; }

    /**
     * What a proxy's executor needs, the settings completed with their
     * defaults: protocol, host, port, context, username, password.
     * A setting that cannot make a request URL throws VqRestException.
     */
    public function readConnectionInfo(): array
    {
        return ServerFunctionExecutor::normalize([
            'protocol' => $this->_protocol,
            'host' => $this->_host,
            'port' => $this->_port,
            'context' => $this->_context,
            'username' => $this->_username,
            'password' => $this->_password,
        ]);
    }
}

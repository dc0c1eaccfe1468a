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
    protected $_protocol = 'http';
    protected $_host = '';
    protected $_port = '';
    protected $_context = 'tierlink/';
    protected $_username = '';
    protected $_password = '';

    /**
     * "http" or "https".
     * @return string
     */
    public function getProtocol() { return $this->_protocol; }
    public function setProtocol($value) { $this->_protocol = (string)$value; }
    public function defaultProtocol() { return 'http'; }
    /**
     * The server's name or address; empty for this machine (127.0.0.1).
     * @return string
     */
    public function getHost() { return $this->_host; }
    public function setHost($value) { $this->_host = (string)$value; }
    public function defaultHost() { return ''; }
    /**
     * The server's port; empty for the protocol's standard port.
     * @return string
     */
    public function getPort() { return $this->_port; }
    public function setPort($value) { $this->_port = trim((string)$value); }
    public function defaultPort() { return ''; }
    /**
     * The path below which the server's "rest/" requests lie.
     * @return string
     */
    public function getContext() { return $this->_context; }
    public function setContext($value) { $this->_context = (string)$value; }
    public function defaultContext() { return 'tierlink/'; }
    public function getUserName() { return $this->_username; }
    public function setUserName($value) { $this->_username = (string)$value; }
    public function defaultUserName() { return ''; }
    public function getPassword() { return $this->_password; }
    public function setPassword($value) { $this->_password = (string)$value; }
    public function defaultPassword() { return ''; }

    /**
     * What a proxy's executor needs, the settings completed with their
     * defaults: protocol, host, port, context, username, password.
     * A setting that cannot make a request URL throws VqRestException.
     * @return array
     */
    public function readConnectionInfo()
    {
        return ServerFunctionExecutor::normalize(array(
            'protocol' => $this->_protocol,
            'host' => $this->_host,
            'port' => $this->_port,
            'context' => $this->_context,
            'username' => $this->_username,
            'password' => $this->_password,
        ));
    }
}

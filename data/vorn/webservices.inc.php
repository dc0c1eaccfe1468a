<?php
/**
 * Web services of the Vorn library: the SOAP service a data module offers.
 */

require_once __DIR__ . '/vorn.inc.php';

/**
 * Answers SOAP requests with methods of its owner (the data module it lies
 * on). Only the methods named in Functions are offered. With WSDL empty the
 * service runs without a description (the client names the location and
 * the namespace); with WSDL set, that description defines the operations.
 *
 * The service answers a POST request that carries SOAP (a SOAPAction header
 * or a SOAP content type) once its owner's form file is read, and ends the
 * script there: the answer is the whole response. Without PHP's soap
 * extension it answers such a request with status 500 and a message saying
 * so.
 */
class Service extends Component
{
    protected $_active = true;
    protected $_namespace = '';
    protected $_wsdl = '';
    /** @var string[] */
    protected $_functions = array();

    public function getActive() { return $this->_active; }
    public function setActive($value) { $this->_active = Control::toBool($value); }
    public function defaultActive() { return true; }
    /**
     * The namespace (URI) of the service; empty for "urn:" and the owner's class.
     * @return string
     */
    public function getNamespace() { return $this->_namespace; }
    public function setNamespace($value) { $this->_namespace = (string)$value; }
    public function defaultNamespace() { return ''; }
    /**
     * The WSDL file (below the page's folder, or a URL); empty for none.
     * @return string
     */
    public function getWSDL() { return $this->_wsdl; }
    public function setWSDL($value) { $this->_wsdl = (string)$value; }
    public function defaultWSDL() { return ''; }
    /**
     * The owner's methods the service offers, one name a line.
     * @return array
     */
    public function getFunctions() { return $this->_functions; }
    public function setFunctions($value)
    {
        $names = is_array($value) ? $value : preg_split('/\r\n|\n|\r/', (string)$value);
        $this->_functions = array_values(array_filter(array_map('trim', array_map('strval', $names)), 'strlen'));
    }
    public function defaultFunctions() { return array(); }

    /**
     * The namespace the service answers in.
     * @return string
     */
    public function readServiceNamespace()
    {
        if ($this->_namespace !== '') {
            return $this->_namespace;
        }
        return 'urn:' . ($this->_owner !== null ? get_class($this->_owner) : $this->_name);
    }

    /**
     * Whether the running request is a SOAP call.
     * @return bool
     */
    public static function isSoapRequest()
    {
        if (PHP_SAPI === 'cli' || (isset($_SERVER['REQUEST_METHOD']) ? $_SERVER['REQUEST_METHOD'] : '') !== 'POST') {
            return false;
        }
        $type = strtolower(isset($_SERVER['CONTENT_TYPE']) ? $_SERVER['CONTENT_TYPE'] : '');
        return isset($_SERVER['HTTP_SOAPACTION']) || str_starts_with($type, 'text/xml')
            || str_starts_with($type, 'application/soap+xml');
    }

    public function loaded()
    {
        parent::loaded();
        if ($this->_active && !$this->isDesigning() && self::isSoapRequest()) {
            $this->handle(file_get_contents('php://input'));
            exit;
        }
    }

    /** Answers one SOAP request (the body given) and prints the answer. */
    public function handle($request)
    {
        if (!class_exists('SoapServer')) {
            http_response_code(500);
            header('Content-Type: text/plain; charset=UTF-8');
            echo "The service {$this->_name} cannot answer: PHP's soap extension is not installed "
                . "(Debian package php8.2-soap).\n";
            return;
        }
        $options = array('uri' => $this->readServiceNamespace(), 'encoding' => 'UTF-8');
        $server = new SoapServer($this->_wsdl !== '' ? $this->_wsdl : null, $options);
        $server->setObject(new ServiceFunctions($this->_owner, $this->_functions));
        $server->handle($request);
    }
}

/**
 * Stands between the SOAP server and the owner: a call reaches the owner
 * only for a method the service offers and the owner has.
 */
class ServiceFunctions
{
    private $target;
    /** @var array<string, string> lower-case name => name */
    private $offered = array();

    public function __construct($target, array $functions)
    {
        $this->target = $target;
        foreach ($functions as $name) {
            $this->offered[strtolower($name)] = $name;
        }
    }

    public function __call($name, array $arguments)
    {
        $key = strtolower($name);
        $offered = isset($this->offered[$key]) ? $this->offered[$key] : null;
        if ($offered === null || $this->target === null || !is_callable(array($this->target, $offered))) {
            throw new SoapFault('Client', "The service offers no function \"$name\".");
        }
        return call_user_func_array(array($this->target, $offered), $arguments);
    }
}

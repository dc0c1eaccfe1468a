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
    protected bool $_active = true;
    protected string $_namespace = '';
    protected string $_wsdl = '';
    /** @var string[] */
    protected array $_functions = [];

    public function getActive(): bool { return $this->_active; }
    public function setActive($value): void { $this->_active = Control::toBool($value); }
    public function defaultActive(): bool { return true; }
    /** The namespace (URI) of the service; empty for "urn:" and the owner's class. */
    public function getNamespace(): string { return $this->_namespace; }
    public function setNamespace($value): void { $this->_namespace = (string)$value; }
    public function defaultNamespace(): string { return ''; }
    /** The WSDL file (below the page's folder, or a URL); empty for none. */
    public function getWSDL(): string { return $this->_wsdl; }
    public function setWSDL($value): void { $this->_wsdl = (string)$value; }
    public function defaultWSDL(): string { return ''; }
    /** The owner's methods the service offers, one name a line. */
    public function getFunctions(): array { return $this->_functions; }
    public function setFunctions($value): void
    {
        $names = is_array($value) ? $value : preg_split('/\r\n|\n|\r/', (string)$value);
        $this->_functions = array_values(array_filter(array_map('trim', array_map('strval', $names)), 'strlen'));
    }
    public function defaultFunctions(): array { return []; }

    /** The namespace the service answers in. */
    public function readServiceNamespace(): string
    {
        if ($this->_namespace !== '') {
            return $this->_namespace;
        }
        return 'urn:' . ($this->_owner !== null ? get_class($this->_owner) : $this->_name);
    }

    /** Whether the running request is a SOAP call. */
    public static function isSoapRequest(): bool
    {
        if (PHP_SAPI === 'cli' || ($_SERVER['REQUEST_METHOD'] ?? '') !== 'POST') {
            return false;
        }
        $type = strtolower($_SERVER['CONTENT_TYPE'] ?? '');
        return isset($_SERVER['HTTP_SOAPACTION']) || str_starts_with($type, 'text/xml')
            || str_starts_with($type, 'application/soap+xml');
    }

    public function loaded(): void
    {
        parent::loaded();
        if ($this->_active && !$this->isDesigning() && self::isSoapRequest()) {
            $this->handle(file_get_contents('php://input'));
            exit;
        }
    }

    /** Answers one SOAP request (the body given) and prints the answer. */
    public function handle(string $request): void
    {
        if (!class_exists('SoapServer')) {
            http_response_code(500);
            header('Content-Type: text/plain; charset=UTF-8');
            echo "The service {$this->_name} cannot answer: PHP's soap extension is not installed "
                . "(Debian package php8.2-soap).\n";
            return;
        }
        $options = ['uri' => $this->readServiceNamespace(), 'encoding' => 'UTF-8'];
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
    private ?object $target;
    /** @var array<string, string> lower-case name => name */
    private array $offered = [];

    public function __construct(?object $target, array $functions)
    {
        $this->target = $target;
        foreach ($functions as $name) {
            $this->offered[strtolower($name)] = $name;
        }
    }

    public function __call(string $name, array $arguments): mixed
    {
        $offered = $this->offered[strtolower($name)] ?? null;
        if ($offered === null || $this->target === null || !is_callable([$this->target, $offered])) {
            throw new SoapFault('Client', "The service offers no function \"$name\".");
        }
        return $this->target->$offered(...$arguments);
    }
}

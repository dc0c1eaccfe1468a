<?php
/**
 * What the client proxies that the Tierlink proxy generator writes call:
 * one executor per server class sends a method's request to
 * <protocol>://<host>:<port>/<context>rest/<class>/<method> and gives back
 * the decoded JSON answer ({"result": [...]} or {"error": "..."}).
 *
 * Pure PHP over PHP's own HTTP stream functions: no extension is needed
 * beyond json. A proxy may include this file without the rest of the
 * library ("Generate pure PHP code").
 */

/** The object a proxy method returns: the arguments and the result. */
class VqObject extends stdClass
{
}

/** A request that got no usable answer: no server, refused login, no JSON. */
class VqRestException extends Exception
{
}

class ServerFunctionExecutor
{
    private $className;
    /** @var array{protocol:string,host:string,port:int,context:string,username:string,password:string} */
    private $connectionInfo;

    /**
     * @param string $className the server class the proxy stands for
     * @param array|object $connectionInfo protocol, host, port, context,
     *        username, password (a VqRestConnection's ConnectionInfo)
     */
    public function __construct($className, $connectionInfo)
    {
        $this->className = (string)$className;
        $this->connectionInfo = self::normalize(is_object($connectionInfo) ? get_object_vars($connectionInfo) : (array)$connectionInfo);
    }

    /**
     * The missing settings take the defaults a Tierlink server listens on.
     * @return array
     */
    public static function normalize(array $info)
    {
        $protocol = strtolower(trim((string)(isset($info['protocol']) ? $info['protocol'] : '')));
        if ($protocol === '') {
            $protocol = 'http';
        }
        if ($protocol !== 'http' && $protocol !== 'https') {
            throw new VqRestException("The protocol \"$protocol\" is not spoken: use http or https.");
        }
        $host = trim((string)(isset($info['host']) ? $info['host'] : ''));
        if ($host === '') {
            $host = '127.0.0.1';
        }
        // A host that cannot stand in a URL could send the request elsewhere.
        if (preg_match('/^[A-Za-z0-9.\-]+$|^\[[0-9A-Fa-f:.]+\]$/', $host) !== 1) {
            throw new VqRestException("The host \"$host\" is no host name or address.");
        }
        $port = trim((string)(isset($info['port']) ? $info['port'] : ''));
        if ($port === '') {
            $port = $protocol === 'https' ? 443 : 80;
        } elseif (!ctype_digit($port) || (int)$port < 1 || (int)$port > 65535) {
            throw new VqRestException("The port \"$port\" is no port number.");
        }
        $context = ltrim(trim((string)(isset($info['context']) ? $info['context'] : '')), '/');
        if ($context === '') {
            $context = 'tierlink/';
        } elseif (substr($context, -1) !== '/') {
            $context .= '/';
        }
        return array(
            'protocol' => $protocol,
            'host' => $host,
            'port' => (int)$port,
            'context' => $context,
            'username' => (string)(isset($info['username']) ? $info['username'] : ''),
            'password' => (string)(isset($info['password']) ? $info['password'] : ''),
        );
    }

    /**
     * The URL of a method call: the arguments as path segments for GET and
     * DELETE; filters (name => value) as the query. Answers a one-element
     * array, as the proxies read it.
     */
    public function getMethodURL($methodName, $requestType, $params, $requestFilters = null)
    {
        $c = $this->connectionInfo;
        $url = $c['protocol'] . '://' . $c['host'] . ':' . $c['port'] . '/'
            . implode('/', array_map('rawurlencode', explode('/', rtrim($c['context'], '/')))) . '/rest/'
            . rawurlencode($this->className) . '/' . rawurlencode((string)$methodName);
        $verb = strtoupper((string)$requestType);
        if ($verb === 'GET' || $verb === 'DELETE') {
            foreach ((array)$params as $p) {
                $url .= '/' . rawurlencode(is_scalar($p) || $p === null ? (string)$p : json_encode($p));
            }
        }
        if (is_array($requestFilters) && $requestFilters) {
            $url .= '?' . http_build_query($requestFilters, '', '&', PHP_QUERY_RFC3986);
        }
        return array($url);
    }

    /**
     * Sends a method's request and answers the decoded JSON object; a
     * callable callback gets it too. The arguments of POST and PUT go as a
     * JSON array body. $accept replaces the default "application/json".
     */
    public function executeMethod($methodName, $requestType, $params, $callback = false, $hasResult = true,
                                  $requestFilters = null, $accept = false)
    {
        $c = $this->connectionInfo;
        $verb = strtoupper((string)$requestType);
        list($url) = $this->getMethodURL($methodName, $verb, $params, $requestFilters);
        $headers = array('Accept: ' . (is_string($accept) && $accept !== '' ? $accept : 'application/json'),
                    'Connection: close');
        if ($c['username'] !== '' || $c['password'] !== '') {
            // Sent with this request only: redirects are not followed, so
            // the credentials go to no other server.
            $headers[] = 'Authorization: Basic ' . base64_encode($c['username'] . ':' . $c['password']);
        }
        $http = array('method' => $verb, 'ignore_errors' => true, 'follow_location' => 0, 'timeout' => 30);
        if ($verb === 'POST' || $verb === 'PUT') {
            $headers[] = 'Content-Type: application/json';
            $http['content'] = json_encode(array_values((array)$params));
        }
        $http['header'] = implode("\r\n", $headers) . "\r\n";
        $where = $this->className . '.' . $methodName;
        $body = @file_get_contents($url, false, stream_context_create(array('http' => $http)));
        if ($body === false) {
            $error = error_get_last();
            throw new VqRestException("The Tierlink server did not answer $where"
                . ($error ? ': ' . $error['message'] : '.'));
        }
        $status = self::statusOf(isset($http_response_header) ? $http_response_header : array());
        if ($status === 401 || $status === 403) {
            throw new VqRestException("The Tierlink server refused the login of user \"{$c['username']}\" for $where.");
        }
        if ($status >= 300 && $status < 400) {
            throw new VqRestException("The Tierlink server answered $where with a redirection (status $status).");
        }
        $answer = json_decode($body);
        if (!is_object($answer)) {
            throw new VqRestException("The Tierlink server's answer to $where is no JSON object (status $status).");
        }
        if (is_callable($callback)) {
            $callback($answer);
        }
        return $answer;
    }

    /**
     * The status of the last response among the headers (redirects come first).
     * @return int
     */
    private static function statusOf(array $headers)
    {
        $status = 0;
        foreach ($headers as $line) {
            if (preg_match('#^HTTP/\S+\s+(\d{3})#', $line, $m) === 1) {
                $status = (int)$m[1];
            }
        }
        return $status;
    }
}

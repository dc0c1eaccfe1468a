<?php
// Namespaced code: error insight does not know namespaces, so the folder
// check leaves this file as it is.
namespace Flow\Http;

class Request
{
    public $uri;
    public function __construct($uri) { $this->uri = $uri; }
}

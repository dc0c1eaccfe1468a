<?php
// Routes a request path to a controller and action.
class Flow_Router
{
    private $routes = array();

    public function addRoute($pattern, $controller, $action = 'index')
    {
        $this->routes[] = array('pattern' => $pattern, 'controller' => $controller, 'action' => $action);
    }

    public function match($path)
    {
        foreach ($this->routes as $route) {
            $regex = '#^' . preg_replace('#\{(\w+)\}#', '(?P<$1>[^/]+)', $route['pattern']) . '$#';
            if (preg_match($regex, $path, $matches)) {
                $arguments = array();
                foreach ($matches as $key => $value)
                    if (!is_int($key)) $arguments[$key] = $value;
                return array($route['controller'], $route['action'], $arguments);
            }
        }
        return false;
    }
}

$router = new Flow_Router();
$router->addRoute('blog/{slug}', 'Blog', 'show');
$router->addRoute('', 'Home');
list($controller, $action, $arguments) = $router->match('blog/first-post');
echo "$controller::$action(" . implode(', ', $arguments) . ")\n";

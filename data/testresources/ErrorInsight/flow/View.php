<?php
interface Flow_ViewInterface
{
    public function assign($key, $value);
    public function render();
}

abstract class Flow_AbstractView implements Flow_ViewInterface
{
    protected $variables = array();

    public function assign($key, $value)
    {
        $this->variables[$key] = $value;
        return $this;
    }

    abstract public function render();
}

class Flow_TemplateView extends Flow_AbstractView
{
    private $template;

    public function __construct($template) { $this->template = $template; }

    public function render()
    {
        $variables = $this->variables;
        return preg_replace_callback('/\{(\w+)\}/', array($this, 'replace'), $this->template);
    }

    private function replace($match)
    {
        return isset($this->variables[$match[1]]) ? htmlspecialchars($this->variables[$match[1]]) : '';
    }
}

$view = new Flow_TemplateView(<<<HTML
<h1>{title}</h1>
<p>{body}</p>
HTML
);
echo $view->assign('title', 'Hello')->assign('body', 'World')->render();

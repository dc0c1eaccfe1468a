<?php
/**
 * Vorn component library: the action list.
 */

require_once __DIR__ . '/vorn.inc.php';

/**
 * Named actions, each with its OnExecute handler (a method of the page).
 * A request whose field of the action list's name names one of its enabled
 * actions (a link "?ActionList1=Save", a button named ActionList1 with the
 * value Save) runs that action. On a page it runs where a button's click
 * runs: once the page has taken the values its form posted back, so the
 * handler sees what the visitor typed. On a data module it runs once the
 * form file is read. It has no picture on the page.
 */
abstract class QActionList extends Component
{
    /** @var array[] Each action: Caption, Enabled, Hint, ImageIndex, Name, ShortCut, OnExecute. */
    protected $_actions = array();

    public function getActions() { return $this->_actions; }
    public function setActions($value) { $this->_actions = is_array($value) ? array_values(array_filter($value, 'is_array')) : array(); }
    public function defaultActions() { return array(); }

    /**
     * The action of that name, or null.
     * @return array|null
     */
    public function findAction($name)
    {
        foreach ($this->_actions as $action) {
            if ($name !== '' && (string)(isset($action['Name']) ? $action['Name'] : '') === $name) {
                return $action;
            }
        }
        return null;
    }

    /**
     * Runs the OnExecute handler of the enabled action of that name on the
     * owner, with the action list as sender and the action's settings as
     * parameters; false when nothing ran.
     * @return bool
     */
    public function execute($name)
    {
        $action = $this->findAction($name);
        if ($action === null || !Control::toBool(isset($action['Enabled']) ? $action['Enabled'] : 'true')) {
            return false;
        }
        $handler = trim((string)(isset($action['OnExecute']) ? $action['OnExecute'] : ''));
        $owner = $this->_owner;
        if ($handler === '' || !is_object($owner) || !method_exists($owner, $handler)) {
            return false;
        }
        $owner->$handler($this, $action);
        return true;
    }

    /**
     * Runs the action the request names, if any; false when nothing ran.
     * Its page calls it after the posted values are restored.
     * @return bool
     */
    public function executeRequested()
    {
        if ($this->isDesigning() || $this->_name === '') {
            return false;
        }
        $requested = isset($_POST[$this->_name]) ? $_POST[$this->_name]
            : (isset($_GET[$this->_name]) ? $_GET[$this->_name] : null);
        return is_string($requested) && $this->execute($requested);
    }

    public function loaded()
    {
        parent::loaded();
        // A page restores the posted values when it is shown and runs the
        // requested action then; an owner that is no page has no posted
        // values to wait for.
        if (!$this->_owner instanceof Page) {
            $this->executeRequested();
        }
    }
}

/** An action list. */
class ActionList extends QActionList
{
}

<?php
/**
 * Vorn component library: the action list.
 */

require_once __DIR__ . '/vorn.inc.php';

/**
 * Named actions, each with its OnExecute handler (a method of the page).
 * A request whose field of the action list's name names one of its enabled
 * actions (a link "?ActionList1=Save", a button named ActionList1 with the
 * value Save) runs that action once the page's form file is read. It has
 * no picture on the page.
 */
abstract class QActionList extends Component
{
    /** @var array[] Each action: Caption, Enabled, Hint, ImageIndex, Name, ShortCut, OnExecute. */
    protected array $_actions = [];

    public function getActions(): array { return $this->_actions; }
    public function setActions($value): void { $this->_actions = is_array($value) ? array_values(array_filter($value, 'is_array')) : []; }
    public function defaultActions(): array { return []; }

    /** The action of that name, or null. */
    public function findAction(string $name): ?array
    {
        foreach ($this->_actions as $action) {
            if ($name !== '' && (string)($action['Name'] ?? '') === $name) {
                return $action;
            }
        }
        return null;
    }

    /**
     * Runs the OnExecute handler of the enabled action of that name on the
     * owner, with the action list as sender and the action's settings as
     * parameters; false when nothing ran.
     */
    public function execute(string $name): bool
    {
        $action = $this->findAction($name);
        if ($action === null || !Control::toBool($action['Enabled'] ?? 'true')) {
            return false;
        }
        $handler = trim((string)($action['OnExecute'] ?? ''));
        $owner = $this->_owner;
        if ($handler === '' || !is_object($owner) || !method_exists($owner, $handler)) {
            return false;
        }
        $owner->$handler($this, $action);
        return true;
    }

    public function loaded(): void
    {
        parent::loaded();
        if ($this->isDesigning() || $this->_name === '') {
            return;
        }
        $requested = $_POST[$this->_name] ?? $_GET[$this->_name] ?? null;
        if (is_string($requested)) {
            $this->execute($requested);
        }
    }
}

/** An action list. */
class ActionList extends QActionList
{
}

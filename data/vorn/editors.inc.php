<?php
/**
 * Vorn component library: component editors, the verbs the designer offers
 * on a component's menu.
 */

require_once __DIR__ . '/vorn.inc.php';

/** The base of component editors: the designer sets the component, then asks for the verbs or runs one. */
class ComponentEditor extends VornObject
{
    /** @var Component */
    public $component = null;

    /** Prints one verb a line. */
    public function getVerbs()
    {
    }

    /** Runs a verb; what it prints is shown to the user. */
    public function executeVerb($verb)
    {
    }
}

/** Verbs of list boxes and combo boxes. */
class ListEditor extends ComponentEditor
{
    public function getVerbs()
    {
        echo "Sort Items\n";
        echo "Clear Items\n";
    }

    public function executeVerb($verb)
    {
        if (!($this->component instanceof CustomListControl)) {
            return;
        }
        switch ($verb) {
            case 0:
                $this->component->sortItems();
                echo 'Sorted ' . $this->component->readCount() . ' items of ' . $this->component->getName();
                break;
            case 1:
                $this->component->clear();
                echo 'Cleared the items of ' . $this->component->getName();
                break;
        }
    }
}

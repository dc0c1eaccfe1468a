#include "shell/menus/MenuAccelerators.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>

namespace {

// The accelerator letter of a menu text ("&Paste": P), upper case; 0 for
// none.
int acceleratorOf(const QString &text)
{
    const QKeySequence mnemonic = QKeySequence::mnemonic(text);
    return mnemonic.isEmpty() ? 0 : mnemonic[0].key();
}

// Sits in front of a menu's own key handling: a letter that several visible
// items carry runs the first enabled one, as Return on it would.
class TMenuAccelerators : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *menu = qobject_cast<QMenu *>(watched);
        if (!menu || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & ~(Qt::ShiftModifier | Qt::AltModifier | Qt::KeypadModifier) || key->text().size() != 1
            || !key->text().at(0).isPrint())
            return false;
        // Escape, Return and the like carry a control character as text: no
        // accelerator, and every item without one would match it.
        const int letter = acceleratorOf(QStringLiteral("&") + key->text());
        if (letter == 0)
            return false;
        QAction *first = nullptr;
        int carriers = 0;
        for (QAction *action : menu->actions()) {
            if (!action->isVisible() || action->isSeparator() || acceleratorOf(action->text()) != letter)
                continue;
            ++carriers;
            if (!first && action->isEnabled())
                first = action;
        }
        // One carrier: the menu runs it itself.
        if (carriers < 2 || !first)
            return false;
        menu->setActiveAction(first);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &enter);
        return true;
    }
};

}  // namespace

void RunFirstItemOnAccelerator(QMenu *menu)
{
    if (menu && !menu->findChild<TMenuAccelerators *>(QString(), Qt::FindDirectChildrenOnly))
        menu->installEventFilter(new TMenuAccelerators(menu));
}

#include "MenuAccelerators.moc"

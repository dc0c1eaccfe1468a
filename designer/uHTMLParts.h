#pragma once
// Plugs the HTML element tools into the HTML designer at start-up: the
// toolbar's insert dialogs and the Properties command, the inspector's tag
// objects and attribute rows with the DTD's catalogue, the palette's HTML
// elements inserted into the active Design or Code view, and the tag
// editor following the selection. Called once by the main block after the
// HTML personality exists.

void RegisterHTMLParts();

#include <QString>

// Inserts the palette's chosen HTML element into the active view of an
// HTML module (the Design view's editing control or the Code view's
// editor) and clears the palette's choice; nothing in any other view.
// Whether an element was inserted. When the Design view's page inserted
// nothing (it did not answer, or had no place at the caret), the user is
// told so (InsertRefusedMessage) and the choice stays.
bool InsertChosenHTMLElement();
// The message of an element (its palette caption) the page did not take;
// reason is the end of a sentence saying why.
QString InsertRefusedMessage(const QString &element, const QString &reason);

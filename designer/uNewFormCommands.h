#pragma once
// The designer's File > New commands in the base personality (Templated
// Form, Form, Data Module): their rows of the command table. They carry
// captions only; the New items gallery creates forms. Registered before the
// base personality is made.

void RegisterNewFormCommands();

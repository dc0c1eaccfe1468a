#pragma once
// Registration of every option category of the IDE with its default values.
// One explicit call, made at start-up before the store is loaded, creates the
// categories in their fixed order; only names registered here (and the
// file-type names that the source options add later) are read back from the
// settings tree.

class TOptionsManager;
class TOptionValues;

// Registers all categories and defaults in `manager` (the store singleton
// when null). Call once per store, after the application object exists (the
// default PHP folder is computed from the program's folder).
void RegisterOptionCategories(TOptionsManager *manager = nullptr);

// "Formatter" is registered twice: the general layout flags first, the
// spacing values second. Name lookups find only the first; the formatter
// pages reach each through these (null when not registered).
TOptionValues *FormatterFlagsOptionValues(TOptionsManager *manager = nullptr);
TOptionValues *FormatterSpacingOptionValues(TOptionsManager *manager = nullptr);

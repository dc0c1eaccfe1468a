#include "debugger/uXDebugCommand.h"

#include "host/lang/TLanguageNotifier.h"

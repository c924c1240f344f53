// The meta-object code of the test objects is generated for this file's header.
#include "config_test_objects.h"

#include "support/SceneRunner.h"

#include "launcher/uProgInfo.h"

// TProgInfo is a plain record; its font owns the only resource it holds.

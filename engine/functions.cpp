#include "functions.h"

void ApplyFunction(Float80 &) {}

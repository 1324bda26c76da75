#include "TypeInstall.h"

TTypeInstall TypeInstall = tiServeur;

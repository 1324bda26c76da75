#include "dbf_tools.h"

QString DossierTemp;

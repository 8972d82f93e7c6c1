#include "platform/FreeMemory.h"

#include <malloc.h>

void FreeMemory::giveBack()
{
    malloc_trim(0);
}

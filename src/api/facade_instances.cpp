// The process-wide facade instances. The facades are stateless, so these are
// empty objects that need no construction before the first call.
#include "Tavrin_WS_Api.h"

CTAVRIN_API_DIC DicApi;
CTAVRIN_API_TAX TaxApi;
CTAVRIN_API_DIS DisApi;

extern "C" {
#include <m_pd.h>
}

extern "C" void vexa_keyhook_setup() {}

// The stand-alone card-data encrypter: a process of its own that the storefront service feeds
// through a pipe.
#include "base/crypto/Encrypt.h"

int main(int argc, char **argv)
{
    return orvella::Encrypt::main(argc, argv);
}

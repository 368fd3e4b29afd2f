// A provisioning package pasted by the user or answered over the network.
#include "fuzz_support.h"
#include "models/provisioning_package.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::refusalsAllowed([&] {
        const DeviceProvisioningPackage package =
            DeviceProvisioningPackage::decode(QString::fromUtf8(fuzz::bytesOf(data, size)));
        fuzz::require(DeviceProvisioningPackage::decode(package.encode()) == package, "package round trip");
    });
    return 0;
}

#include "waybill/PrintQueue.h"

#include "common/MessageRoutines.h"

#include <cups/cups.h>

#include <memory>

namespace qz {

namespace {

struct DestinationRelease {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Destination = std::unique_ptr<cups_dest_t, DestinationRelease>;

// The default as every program of the desktop sees it: the person's own
// choice first (lpoptions, LPDEST/PRINTER), then the scheduler's.
Destination defaultDestination()
{
    return Destination(cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr));
}

// Asked after no default was found: libcups reports a scheduler it could not
// reach as "no default destination" too.
bool schedulerUnreachable()
{
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 1000, nullptr);
    if (!http)
        return true;
    httpClose(http);
    return false;
}

} // namespace

QString defaultPrinterName()
{
    const Destination dest = defaultDestination();
    return dest ? QString::fromLocal8Bit(dest->name) : QString();
}

int DefaultPrinterQueueLength()
{
    const Destination dest = defaultDestination();
    if (!dest) {
        // A print system that is down cannot be read; only one that answers
        // without a default is told to the person.
        if (!schedulerUnreachable())
            ShowWarningMessage(noDefaultPrinterText());
        return -1;
    }
    cups_job_t* jobs = nullptr;
    // All users' jobs: a queue shared by the office paces everyone's waybills.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, dest->name, 0, CUPS_WHICHJOBS_ACTIVE);
    if (jobs)
        cupsFreeJobs(count, jobs);
    return count < 0 ? -1 : count;
}

} // namespace qz

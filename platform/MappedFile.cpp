#include "platform/MappedFile.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Exceptions.h"
#include "platform/FileStream.h"
#include "platform/Format.h"

namespace quiddoc {

namespace {

// The live mappings the bus-error handler answers for. A slot is taken by
// storing its start; the handler reads the slots without locking.
struct TGuardSlot {
    std::atomic<uintptr_t> Begin{0};
    std::atomic<uintptr_t> End{0};
    std::atomic<bool> Truncated{false};
};

constexpr int kGuardSlots = 64;
constexpr uintptr_t kClaimed = 1;  // a slot being filled, not yet guarding
TGuardSlot gSlots[kGuardSlots];
struct sigaction gPreviousAction {};
uintptr_t gPageSize = 4096;
std::once_flag gHandlerInstalled;

void PassOn(int signal, siginfo_t* info, void* context) {
    if ((gPreviousAction.sa_flags & SA_SIGINFO) && gPreviousAction.sa_sigaction) {
        gPreviousAction.sa_sigaction(signal, info, context);
        return;
    }
    if (gPreviousAction.sa_handler != SIG_DFL && gPreviousAction.sa_handler != SIG_IGN) {
        gPreviousAction.sa_handler(signal);
        return;
    }
    // The default action: returning retries the faulting access, which now
    // ends the process as it would have without this handler.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    if (info == nullptr || info->si_code <= 0) raise(signal);  // sent, not a fault
}

void OnBusError(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr);
    for (TGuardSlot& slot : gSlots) {
        const uintptr_t begin = slot.Begin.load(std::memory_order_acquire);
        const uintptr_t end = slot.End.load(std::memory_order_acquire);
        if (begin <= kClaimed || address < begin || address >= end) continue;
        const uintptr_t page = address & ~(gPageSize - 1);
        void* zeros = mmap(reinterpret_cast<void*>(page), end - page, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros != MAP_FAILED) {
            slot.Truncated.store(true, std::memory_order_release);
            return;
        }
        break;
    }
    PassOn(signal, info, context);
}

void InstallHandler() {
    gPageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &gPreviousAction);
}

int TakeGuardSlot(const void* mapping, size_t bytes) {
    std::call_once(gHandlerInstalled, InstallHandler);
    const auto begin = reinterpret_cast<uintptr_t>(mapping);
    for (int i = 0; i < kGuardSlots; ++i) {
        uintptr_t expected = 0;
        if (!gSlots[i].Begin.compare_exchange_strong(expected, kClaimed, std::memory_order_acq_rel)) continue;
        gSlots[i].End.store(begin + bytes, std::memory_order_relaxed);
        gSlots[i].Truncated.store(false, std::memory_order_relaxed);
        gSlots[i].Begin.store(begin, std::memory_order_release);  // the handler sees the slot from here on
        return i;
    }
    return -1;
}

}  // namespace

TMappedFile::TMappedFile(TStream& stream) {
    if (auto* file = dynamic_cast<TFileStream*>(&stream)) {
        struct stat st {};
        if (fstat(file->Descriptor(), &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<uint64_t>(st.st_size) >= kMapThreshold) {
            Map(file->Descriptor(), static_cast<size_t>(st.st_size));
            if (Mapped()) {
                fileName_ = file->FileName();
                return;
            }
        }
    }
    Read(stream);
}

void TMappedFile::Map(int descriptor, size_t size) {
    // Mapped for reading and not populated: a populated writable private
    // mapping copies every page at once. Made writable afterwards, so only
    // pages that are written get copies of their own.
    void* mapping = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0);
    if (mapping == MAP_FAILED) return;
    if (mprotect(mapping, size, PROT_READ | PROT_WRITE) != 0) {
        munmap(mapping, size);
        return;
    }
    const int slot = TakeGuardSlot(mapping, size);
    if (slot < 0) {  // too many live mappings to guard: read instead
        munmap(mapping, size);
        return;
    }
    mapping_ = mapping;
    mappingBytes_ = size;
    guardSlot_ = slot;
    data_ = static_cast<uint8_t*>(mapping);
    size_ = size;
}

void TMappedFile::Read(TStream& stream) {
    stream.SetPosition(0);
    // The bytes that Size() claims must come (EReadError otherwise, as
    // ReadBuffer fails); they are read in steps, so that a stream claiming
    // more than it holds costs no more memory than it delivers. A stream
    // with more (a pipe, which has no size; a growing file) is read on to
    // its end.
    constexpr size_t kStep = size_t{64} << 20;
    const auto claimed = static_cast<size_t>(std::max<int64_t>(stream.Size(), 0));
    size_t capacity = 0;
    size_t filled = 0;
    const auto reserve = [&](size_t needed) {
        if (needed <= capacity) return;
        const size_t grown = std::max(needed, capacity * 2);
        auto larger = std::make_unique<uint8_t[]>(grown);
        if (filled > 0) std::memcpy(larger.get(), copy_.get(), filled);
        copy_ = std::move(larger);
        capacity = grown;
    };
    while (filled < claimed) {
        const size_t step = std::min(claimed - filled, kStep);
        reserve(filled + step);
        stream.ReadBuffer(copy_.get() + filled, static_cast<int64_t>(step));
        filled += step;
    }
    for (;;) {
        reserve(filled + 65536);
        const int64_t got = stream.Read(copy_.get() + filled, static_cast<int64_t>(capacity - filled));
        if (got <= 0) break;
        filled += static_cast<size_t>(got);
    }
    data_ = copy_.get();
    size_ = filled;
}

void TMappedFile::Release(size_t offset) {
    if (!mapping_) return;
    const size_t page = static_cast<size_t>(gPageSize);
    const size_t upTo = std::min(offset, mappingBytes_) / page * page;
    if (upTo <= releasedBytes_) return;
    madvise(static_cast<uint8_t*>(mapping_) + releasedBytes_, upTo - releasedBytes_, MADV_DONTNEED);
    releasedBytes_ = upTo;
}

bool TMappedFile::Truncated() const {
    return guardSlot_ >= 0 && gSlots[guardSlot_].Truncated.load(std::memory_order_acquire);
}

void TMappedFile::CheckNotTruncated() const {
    if (Truncated())
        throw EReadError(FormatText("Cannot read file \"%s\". %s", fileName_.c_str(),
                                    "The file was cut short while it was read."));
}

TMappedFile::~TMappedFile() {
    if (!mapping_) return;
    // Unguarded first, so a fault can no longer be taken for this mapping.
    gSlots[guardSlot_].Begin.store(0, std::memory_order_release);
    munmap(mapping_, mappingBytes_);
}

}  // namespace quiddoc

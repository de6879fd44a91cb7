// Builds the address-to-country table "ip2country.dat" from the GeoLite country database
// that Debian ships in the package geoip-database ("This product includes GeoLite data
// created by MaxMind, available from http://maxmind.com/").
//
// Output: 12-byte records sorted by first address, ranges not overlapping: first and last
// address (unsigned 32-bit little-endian), length of the country code, three code bytes.
//
// usage: make_ip2country <GeoIP.dat> <ip2country.dat>

#include <GeoIP.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

void WriteLE32(std::FILE *out, uint32_t v)
{
    const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, out);
}

void WriteRecord(std::FILE *out, uint32_t first, uint32_t last, const std::string &code)
{
    WriteLE32(out, first);
    WriteLE32(out, last);
    unsigned char tail[4] = {uint8_t(code.size()), 0, 0, 0};
    std::memcpy(tail + 1, code.data(), code.size());
    std::fwrite(tail, 1, 4, out);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <GeoIP.dat> <ip2country.dat>\n", argv[0]);
        return 2;
    }
    GeoIP *db = GeoIP_open(argv[1], GEOIP_MEMORY_CACHE);
    if (!db) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    std::FILE *out = std::fopen(argv[2], "wb");
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    // Walk the address space block by block; neighbouring blocks of one country merge.
    uint64_t address = 0;
    std::string current;
    uint32_t first = 0, last = 0;
    long records = 0;
    while (address <= 0xFFFFFFFFull) {
        GeoIPLookup lookup{};
        const int id = GeoIP_id_by_ipnum_gl(db, uint32_t(address), &lookup);
        // The library reports no block size for some unassigned space: step by /24 there.
        const int mask = lookup.netmask >= 1 && lookup.netmask <= 32 ? lookup.netmask : 24;
        // The block is the aligned network of that prefix length that holds the address.
        const uint64_t end = address | ((uint64_t(1) << (32 - mask)) - 1);
        const char *code = id > 0 ? GeoIP_code_by_id(id) : nullptr;
        const std::string country = (code && std::strcmp(code, "--") != 0) ? std::string(code).substr(0, 3) : std::string();
        if (country != current || country.empty()) {
            if (!current.empty()) {
                WriteRecord(out, first, last, current);
                ++records;
            }
            current = country;
            first = uint32_t(address);
        }
        last = uint32_t(end);
        address = end + 1;
    }
    if (!current.empty()) {
        WriteRecord(out, first, last, current);
        ++records;
    }
    GeoIP_delete(db);
    if (std::fclose(out) != 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%ld ranges\n", records);
    return 0;
}

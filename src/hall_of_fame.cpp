/*
 * Reads the hall of fame and fills out with its table or sentences, or err with the reason and
 * status 1.
 */
#include "hall_of_fame.h"

#include "hall/store.h"
#include "hall/table.h"

CommandLine showHallOfFame(bool told) {
    CommandLine shown;
    shown.play = false;
    HallRead read = readHall(hallPlace());
    if (read.ok) {
        shown.out = told ? toldHallOfFame(read.hall, {}) : hallTable(read.hall, {});
    } else {
        shown.err = "squeezeborough: " + read.why + "\n";
        shown.status = 1;
    }
    return shown;
}

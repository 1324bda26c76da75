#pragma once
// The main window's "&Saisie..." of the boarding service: its checks, the
// purge of lines already generated, the seeding of a first entry, the
// assistant, and the removal of an entry that was never saved.

class TdmMain;
class TdmSAH;

void SaisieSAH(TdmMain &dm, TdmSAH &sah);

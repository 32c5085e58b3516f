#pragma once

// The two progress bars of the upload step as numbers: the photo's bar runs
// from 0 to 220 for every photo (100 for the shrinking, 100 for sending the
// body, 10 before and 10 after the description), the run's bar receives the
// same steps and so runs to photos x 220. Each bar stops at its own ends.
class UploadProgress {
public:
    static constexpr int kNaFotku = 220;

    void zacni(int pocetFotek);
    void zacniFotku() { jedna_ = 0; }
    void posun(int n);

    int jedna() const { return jedna_; }
    int celkem() const { return celkem_; }
    int maximumCelkem() const { return maximumCelkem_; }

private:
    int jedna_ = 0;
    int celkem_ = 0;
    int maximumCelkem_ = kNaFotku;
};

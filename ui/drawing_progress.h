#pragma once
// Shown under the draw button while a long drawing runs: how far it has come
// and a way to stop it.
#include <QWidget>
#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

class DrawingProgress : public QWidget {
    Q_OBJECT
public:
    explicit DrawingProgress(QWidget* parent);

    void Show(uint64_t linesDrawn, double linesTotal);
    QPushButton* StopButton() const { return stop_; }
    QLabel* Counts() const { return counts_; }

    // Lines drawn, "/ " the total, and the percentage, a line each.
    static QString CountText(uint64_t linesDrawn, double linesTotal);

signals:
    void stopClicked();

private:
    QProgressBar* bar_;
    QLabel* counts_;
    QPushButton* stop_;
};

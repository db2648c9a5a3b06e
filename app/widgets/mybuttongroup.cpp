#include "mybuttongroup.h"

MyButtonGroup::MyButtonGroup(QObject *parent)
    : QButtonGroup(parent)
{
}

MyButtonGroup::~MyButtonGroup() = default;

void MyButtonGroup::on_changeButtonGroup(int id)
{
    emit myButtonGroupClicked(this, id);
}

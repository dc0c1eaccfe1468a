<?php
// File 2 opened in one go with the others.
class Opened2
{
    public function name()
    {
        return "opened 2";
    }
}

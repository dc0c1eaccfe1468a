<?php
// File 4 opened in one go with the others.
class Opened4
{
    public function name()
    {
        return "opened 4";
    }
}
